// The save records as MS-NRBF object graphs, in the shape the .NET binary formatter gives the
// same classes: library "Handhold, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null",
// classes named UserData, MainData, PlayerData, LevelData and HeightRecords with no namespace,
// and lists as System.Collections.Generic.List`1[[T, <library>]] with the members _items,
// _size and _version. Decoding is strict: a root of another type, a null root, a member
// missing or of the wrong type, or a null record inside a list's count is an error.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/height_records.hpp"
#include "data/level_data.hpp"
#include "data/main_data.hpp"
#include "data/player_data.hpp"
#include "data/record_list.hpp"
#include "data/user_data.hpp"

namespace hh {

class SaveFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaveFormat {
public:
    static constexpr const char* kLibrary = "Handhold, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    using Bytes = std::vector<std::uint8_t>;
    using Input = std::span<const std::uint8_t>;

    static Bytes Encode(const UserData& record);
    static Bytes Encode(const MainData& record);
    static Bytes Encode(const RecordList<PlayerData>& list);
    static Bytes Encode(const RecordList<LevelData>& list);
    static Bytes Encode(const RecordList<HeightRecords>& list);

    // Each throws SaveFormatError with the reason.
    static UserData DecodeUserData(Input bytes);
    static MainData DecodeMainData(Input bytes);
    static RecordList<PlayerData> DecodeCharacters(Input bytes);
    static RecordList<LevelData> DecodeLevels(Input bytes);
    static RecordList<HeightRecords> DecodeHeightRecords(Input bytes);
};

}  // namespace hh
