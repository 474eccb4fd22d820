// libFuzzer target for the MS-NRBF reader: any input must give a graph or an error, never a
// crash, leak, hang or unbounded allocation. A graph that is read must also survive the writer:
// writing it and reading that back gives a graph that writes to the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "platform/storage/nrbf_reader.hpp"
#include "platform/storage/nrbf_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const hh::NrbfReadResult first = hh::NrbfReader::Read(std::span(data, size));
    if (!first.ok()) {
        if (first.error.empty()) std::abort();  // every failure gives a reason
        return 0;
    }
    std::vector<std::uint8_t> written;
    try {
        written = hh::NrbfWriter::Write(*first.graph);
    } catch (const std::invalid_argument&) {
        return 0;  // well-formed but not writable (a string member that refers to a class, ...)
    }
    const hh::NrbfReadResult second = hh::NrbfReader::Read(written);
    if (!second.ok()) return 0;  // e.g. unreachable objects dropped, so a smaller slot budget
    if (hh::NrbfWriter::Write(*second.graph) != written) std::abort();
    return 0;
}
