// Reads one MS-NRBF stream into an object graph. The reader is strict and total: any byte
// sequence gives either a well-formed graph (every reference resolved, every member typed) or an
// error with a reason and the offset of the byte at fault. Reading stops at the end record, as
// the .NET formatter's does; bytes after it are reported as a warning, not an error. It never
// recurses deeper than kMaxDepth inline objects, and the graph it builds stays within
// MemoryBudget(input size): every length is checked against the bytes left, the nulls at an
// array's end are only a count, and everything else is charged against the budget as it is
// built, so a stream that describes more fails cleanly instead of allocating.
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
    std::string error;    // set when graph is empty
    std::string warning;  // set when bytes follow the end record (the graph is still read)
    bool ok() const { return graph.has_value(); }
};

class NrbfReader {
public:
    static constexpr int kMaxDepth = 32;
    // The graph of an n-byte stream may take kBaseBudget + kBudgetPerByte * n bytes of memory,
    // kMaxBudget at most. Real save files are a few KB and take well under kBaseBudget.
    static constexpr std::size_t kBaseBudget = std::size_t{1} << 20;
    static constexpr std::size_t kBudgetPerByte = 2;
    static constexpr std::size_t kMaxBudget = std::size_t{48} << 20;
    static std::size_t MemoryBudget(std::size_t inputBytes);

    static NrbfReadResult Read(std::span<const std::uint8_t> bytes);
};

}  // namespace hh
