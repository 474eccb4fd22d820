/*
 * Turns an object graph into bytes in one breadth-first pass from the root. Emitter holds the
 * state of the pass: the wire ids given out so far, a queue of objects whose bodies are still
 * owed, and the libraries and class layouts already written. Writing a body sends its
 * non-primitive slots through Reference, which numbers a newly met object and queues it unless it
 * is a string; Run drains the queue. Bodies are thus written one after another, not nested, so a
 * deep or cyclic graph costs no recursion. An invalid graph throws midway and the bytes gathered
 * so far are lost with the Emitter.
 */
#include "platform/storage/nrbf_writer.hpp"

#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <string>

namespace hh {

namespace {

using namespace nrbf;

// Good for a single Run, which moves out_ away and leaves the tables filled. It borrows the graph,
// which must stay alive and unchanged meanwhile because classes_ points into it.
class Emitter {
public:
    explicit Emitter(const Graph& g) : g_(g), ids_(g.objects.size(), 0) {}

    std::vector<std::uint8_t> Run() {
        const auto* root = std::get_if<ObjectRef>(&g_.root);
        if (root == nullptr && !std::holds_alternative<std::monostate>(g_.root))
            throw std::invalid_argument("nrbf: the root must be an object or null");
        Byte(kHeader);
        if (root == nullptr) {
            // A null root has no object to number, so the header carries root id 0 and a lone null
            // record stands in for the body.
            I32(0);
            I32(-1);
            I32(1);
            I32(0);
            Byte(kObjectNull);
            Byte(kMessageEnd);
            return std::move(out_);
        }
        Check(*root);
        // The root takes its id before anything else can draw from the counter, so it is always 1,
        // and a reference back to the root finds it already numbered.
        I32(Assign(root->index));
        I32(-1);
        I32(1);  // format version 1.0
        I32(0);
        queue_.push_back(root->index);
        while (!queue_.empty()) {
            const std::size_t index = queue_.front();
            // Popped before the body is written, because WriteObject may append newly met objects
            // to the same queue.
            queue_.pop_front();
            WriteObject(index);
        }
        Byte(kMessageEnd);
        return std::move(out_);
    }

private:
    void Byte(std::uint8_t b) { out_.push_back(b); }
    // Shifting instead of copying memory gives low byte first on any host: 0x01020304 goes out as
    // 04 03 02 01.
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // A length-prefixed string: the byte count in 7-bit groups, low group first.
    void Lps(const std::string& s) {
        std::uint32_t n = static_cast<std::uint32_t>(s.size());
        // The high bit marks that another group follows. A length of 300 (0x12C) gives AC, then
        // 300 >> 7 = 2 gives 02; an empty string is the single byte 00.
        while (n >= 0x80) {
            Byte(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        Byte(static_cast<std::uint8_t>(n));
        out_.insert(out_.end(), s.begin(), s.end());
    }

    void Check(ObjectRef r) const {
        if (r.index >= g_.objects.size()) throw std::invalid_argument("nrbf: a reference points past the graph");
    }
    // Call once per object, when it is first met: a second call would renumber it and break
    // references already written.
    std::int32_t Assign(std::size_t index) {
        ids_[index] = nextId_++;
        return ids_[index];
    }

    // Emits a whole record the first time a name is seen, so callers must ask for the id before
    // they write the first byte of their own record.
    std::int32_t Library(const std::string& name) {
        const auto it = libraries_.find(name);
        if (it != libraries_.end()) return it->second;
        const std::int32_t id = nextId_++;
        libraries_.emplace(name, id);
        Byte(kLibrary);
        I32(id);
        Lps(name);
        return id;
    }

    void WriteObject(std::size_t index) {
        const Object& o = g_.objects[index];
        // Reached for a string only when it is the root; the others are written inline by
        // Reference and are not queued.
        if (const auto* s = std::get_if<StringObject>(&o)) {
            Byte(kObjectString);
            I32(ids_[index]);
            Lps(s->value);
        } else if (const auto* c = std::get_if<ClassObject>(&o)) {
            WriteClass(ids_[index], *c);
        } else {
            WriteArray(ids_[index], std::get<ArrayObject>(o));
        }
    }

    void WriteClass(std::int32_t id, const ClassObject& c) {
        if (!c.info) throw std::invalid_argument("nrbf: a class object without metadata");
        const ClassInfo& info = *c.info;
        if (c.values.size() != info.members.size())
            throw std::invalid_argument("nrbf: " + info.name + ": value count differs from member count");
        const auto known = classes_.find(info.name);
        // The full layout is compared, not just the name. An object whose class shares a name but
        // differs in its members gets its metadata written out again, as reusing the earlier id
        // would make its values be read with the wrong types.
        if (known != classes_.end() && *known->second.second == info) {
            Byte(kClassWithId);
            I32(id);
            I32(known->second.first);
        } else {
            // All library ids are settled before the class record starts. With a root class in one
            // library, the root is id 1, the library 2 and the next new object or library 3.
            const std::int32_t lib = info.library.empty() ? 0 : Library(info.library);
            std::vector<std::int32_t> memberLibs;
            for (const MemberInfo& m : info.members)
                memberLibs.push_back(m.type.kind == BinaryType::Class ? Library(m.type.library) : 0);
            Byte(info.library.empty() ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
            I32(id);
            Lps(info.name);
            I32(static_cast<std::int32_t>(info.members.size()));
            // The format groups this data by kind, not by member: all names, then all kind bytes,
            // then the extra type details, hence three passes.
            for (const MemberInfo& m : info.members) Lps(m.name);
            for (const MemberInfo& m : info.members) Byte(static_cast<std::uint8_t>(m.type.kind));
            for (std::size_t i = 0; i < info.members.size(); ++i) TypeInfo(info.members[i].type, memberLibs[i]);
            if (!info.library.empty()) I32(lib);
            // The first layout seen under a name keeps the entry; later differing ones are not
            // remembered and are written in full each time.
            if (known == classes_.end()) classes_.emplace(info.name, std::make_pair(id, &info));
        }
        // Values carry no names or tags of their own for primitives, so they must follow member
        // order exactly.
        for (std::size_t i = 0; i < info.members.size(); ++i) Member(info.members[i].type, c.values[i]);
    }

    // The additional type information that follows the member kinds.
    void TypeInfo(const MemberType& t, std::int32_t lib) {
        switch (t.kind) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: Byte(static_cast<std::uint8_t>(t.primitive)); break;
            case BinaryType::SystemClass: Lps(t.className); break;
            case BinaryType::Class:
                Lps(t.className);
                I32(lib);
                break;
            default: break;
        }
    }

    void Member(const MemberType& t, const Value& v) {
        if (t.kind == BinaryType::Primitive)
            Primitive(t.primitive, v);
        else
            Reference(v, t.kind == BinaryType::String);
    }

    // The held alternative must match the declared type exactly, with no widening: an int32 in an
    // Int64 member throws. Types without a case here, such as Char, Decimal and DateTime, are
    // refused.
    void Primitive(PrimitiveType p, const Value& v) {
        auto bad = [] { throw std::invalid_argument("nrbf: a primitive value does not match its member type"); };
        switch (p) {
            case PrimitiveType::Boolean:
                if (!std::holds_alternative<bool>(v)) bad();
                Byte(std::get<bool>(v) ? 1 : 0);
                break;
            case PrimitiveType::Byte:
                if (!std::holds_alternative<std::uint8_t>(v)) bad();
                Byte(std::get<std::uint8_t>(v));
                break;
            case PrimitiveType::SByte:
                if (!std::holds_alternative<std::int8_t>(v)) bad();
                Byte(static_cast<std::uint8_t>(std::get<std::int8_t>(v)));
                break;
            case PrimitiveType::Int16:
                if (!std::holds_alternative<std::int16_t>(v)) bad();
                Byte(static_cast<std::uint8_t>(std::get<std::int16_t>(v)));
                // Made unsigned before the shift so that no sign bits are involved: -2 is 0xFFFE
                // and goes out as FE FF.
                Byte(static_cast<std::uint8_t>(static_cast<std::uint16_t>(std::get<std::int16_t>(v)) >> 8));
                break;
            case PrimitiveType::UInt16:
                if (!std::holds_alternative<std::uint16_t>(v)) bad();
                Byte(static_cast<std::uint8_t>(std::get<std::uint16_t>(v)));
                Byte(static_cast<std::uint8_t>(std::get<std::uint16_t>(v) >> 8));
                break;
            case PrimitiveType::Int32:
                if (!std::holds_alternative<std::int32_t>(v)) bad();
                I32(std::get<std::int32_t>(v));
                break;
            case PrimitiveType::UInt32:
                if (!std::holds_alternative<std::uint32_t>(v)) bad();
                U32(std::get<std::uint32_t>(v));
                break;
            case PrimitiveType::Int64:
                if (!std::holds_alternative<std::int64_t>(v)) bad();
                U64(static_cast<std::uint64_t>(std::get<std::int64_t>(v)));
                break;
            case PrimitiveType::UInt64:
                if (!std::holds_alternative<std::uint64_t>(v)) bad();
                U64(std::get<std::uint64_t>(v));
                break;
            case PrimitiveType::Single: {
                if (!std::holds_alternative<float>(v)) bad();
                std::uint32_t bits = 0;
                const float f = std::get<float>(v);
                // Copies the bit pattern rather than converting the number, so 1.0f becomes
                // 0x3F800000, written 00 00 80 3F.
                std::memcpy(&bits, &f, sizeof bits);
                U32(bits);
                break;
            }
            case PrimitiveType::Double: {
                if (!std::holds_alternative<double>(v)) bad();
                std::uint64_t bits = 0;
                const double d = std::get<double>(v);
                std::memcpy(&bits, &d, sizeof bits);
                U64(bits);
                break;
            }
            default: throw std::invalid_argument("nrbf: unsupported primitive member type");
        }
    }

    // A non-primitive slot: null, a string met for the first time (inline), or a reference.
    void Reference(const Value& v, bool mustBeString) {
        if (std::holds_alternative<std::monostate>(v)) {
            Byte(kObjectNull);
            return;
        }
        const auto* r = std::get_if<ObjectRef>(&v);
        if (r == nullptr) throw std::invalid_argument("nrbf: a primitive where an object is expected");
        Check(*r);
        const Object& target = g_.objects[r->index];
        const auto* s = std::get_if<StringObject>(&target);
        if (mustBeString && s == nullptr) throw std::invalid_argument("nrbf: a string member refers to a non-string");
        // The string's record doubles as its definition, so it takes its id here and needs no
        // place in the queue. Later slots that refer to it find a nonzero id and fall through to
        // the reference below.
        if (ids_[r->index] == 0 && s != nullptr) {
            Byte(kObjectString);
            I32(Assign(r->index));
            Lps(s->value);
            return;
        }
        if (ids_[r->index] == 0) {
            // Numbered now, written later: the reference may precede its target in the stream.
            // Since the id is set at once, an object is queued only once, which is also what ends
            // a cycle.
            Assign(r->index);
            queue_.push_back(r->index);
        }
        Byte(kMemberReference);
        I32(ids_[r->index]);
    }

    void WriteArray(std::int32_t id, const ArrayObject& a) {
        const MemberType& t = a.elementType;
        if (t.kind == BinaryType::Primitive)
            throw std::invalid_argument("nrbf: arrays of primitives are not supported");
        // This bound makes the cast below exact and covers the null runs too, as none can exceed
        // the length.
        if (a.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw std::invalid_argument("nrbf: an array longer than 2^31 - 1 slots");
        const auto length = static_cast<std::int32_t>(a.size());
        // Object and string arrays have short records of their own; the remaining kinds need the
        // general record, which spells out rank and element type.
        if (t.kind == BinaryType::Object || t.kind == BinaryType::String) {
            Byte(t.kind == BinaryType::Object ? kArraySingleObject : kArraySingleString);
            I32(id);
            I32(length);
        } else {
            const std::int32_t lib = t.kind == BinaryType::Class ? Library(t.library) : 0;
            Byte(kBinaryArray);
            I32(id);
            Byte(0);  // single-dimension, zero-based
            I32(1);   // rank
            I32(length);
            Byte(static_cast<std::uint8_t>(t.kind));
            TypeInfo(t, lib);
        }
        std::size_t nulls = 0;  // at most `length`, so a run fits the Int32 of its record
        // Writes the pending run in its smallest record. Items {null, null, ref} with 300 trailing
        // nulls give 0D 02, the reference, then 0E 2C 01 00 00. An empty run writes nothing.
        auto flushNulls = [&] {
            if (nulls == 1) {
                Byte(kObjectNull);
            } else if (nulls > 1 && nulls < 256) {
                Byte(kNullMultiple256);
                Byte(static_cast<std::uint8_t>(nulls));
            } else if (nulls >= 256) {
                Byte(kNullMultiple);
                I32(static_cast<std::int32_t>(nulls));
            }
            nulls = 0;
        };
        for (const Value& v : a.items) {
            if (std::holds_alternative<std::monostate>(v)) {
                ++nulls;
                continue;
            }
            // Pending nulls go out first, or the value would land in an earlier slot.
            flushNulls();
            Reference(v, t.kind == BinaryType::String);
        }
        // Nulls at the end of items join the trailing count in one run, so both ways of holding
        // them give the same bytes.
        nulls += a.trailingNulls;
        flushNulls();
    }

    const Graph& g_;
    std::vector<std::int32_t> ids_;  // wire id per object index; 0 = not yet met
    std::int32_t nextId_ = 1;        // objects and libraries share one id counter
    // Objects that have an id but no body yet; first in, first out keeps bodies in the order they
    // were first referred to.
    std::deque<std::size_t> queue_;
    std::map<std::string, std::int32_t> libraries_;
    std::map<std::string, std::pair<std::int32_t, const ClassInfo*>> classes_;  // first object id
    std::vector<std::uint8_t> out_;
};

}  // namespace

// A new Emitter for each call, so ids start at 1 again and nothing carries over between graphs.
std::vector<std::uint8_t> NrbfWriter::Write(const nrbf::Graph& graph) { return Emitter(graph).Run(); }

}  // namespace hh
