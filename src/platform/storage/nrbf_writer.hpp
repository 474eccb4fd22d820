// Writes one object graph as an MS-NRBF stream, in the order and with the object ids that the
// .NET binary formatter uses for the same graph: the root first (id 1), then every object in
// the order it was first referred to. A string is written inline where it is first met and by
// reference afterwards; a class's metadata is written with its first object and reused by id;
// a library record precedes the first record that names its library; runs of null array slots
// are written as one record.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/storage/nrbf_value.hpp"

namespace hh {

class NrbfWriter {
public:
    // Throws std::invalid_argument for a graph that cannot be written: a reference out of
    // range, a value that does not match its member's declared type, or an array of primitives.
    static std::vector<std::uint8_t> Write(const nrbf::Graph& graph);
};

}  // namespace hh
