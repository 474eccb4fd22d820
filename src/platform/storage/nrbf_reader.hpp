// Reads one MS-NRBF stream into an object graph. The reader is strict and total: any byte
// sequence gives either a well-formed graph (every reference resolved, every member typed, the
// stream ended by its end record with nothing after it) or an error with a reason and a byte
// offset. It never recurses deeper than kMaxDepth inline objects, and it allocates only what
// the input describes: every length is checked against the bytes left, and array slots (which
// null runs can describe cheaply) are limited to kSlotsPerByte per input byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/storage/nrbf_value.hpp"

namespace hh {

struct NrbfReadResult {
    std::optional<nrbf::Graph> graph;
    std::string error;  // set when graph is empty
    bool ok() const { return graph.has_value(); }
};

class NrbfReader {
public:
    static constexpr int kMaxDepth = 32;
    static constexpr std::size_t kSlotsPerByte = 16;

    static NrbfReadResult Read(std::span<const std::uint8_t> bytes);
};

}  // namespace hh
