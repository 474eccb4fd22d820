// The save records as MS-NRBF object graphs, in the shape the .NET binary formatter gives the
// same classes: library "Handhold, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null",
// classes named UserData, MainData, PlayerData, LevelData and HeightRecords with no namespace,
// and lists as System.Collections.Generic.List`1[[T, <library>]] with the members _items,
// _size and _version. Decoding goes by the library's simple name ("Handhold"), so files of
// another version of the game read as ours; encoding always names this version. Decoding is
// otherwise strict: a root of another type, a null root, a member missing or of the wrong type,
// or a null record inside a list's count is an error.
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

    // Each throws SaveFormatError with the reason. A stream that reads but is odd (bytes after
    // its end record) sets `warning`, when given, to one line; otherwise it is cleared.
    static UserData DecodeUserData(Input bytes, std::string* warning = nullptr);
    static MainData DecodeMainData(Input bytes, std::string* warning = nullptr);
    static RecordList<PlayerData> DecodeCharacters(Input bytes, std::string* warning = nullptr);
    static RecordList<LevelData> DecodeLevels(Input bytes, std::string* warning = nullptr);
    static RecordList<HeightRecords> DecodeHeightRecords(Input bytes, std::string* warning = nullptr);
};

}  // namespace hh
