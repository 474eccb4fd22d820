#include "platform/storage/nrbf_reader.hpp"

#include <cstring>
#include <map>
#include <stdexcept>

namespace hh {

namespace {

using namespace nrbf;

struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// True when `s` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool ValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

class Parser {
public:
    explicit Parser(std::span<const std::uint8_t> in)
        : in_(in), slotBudget_(in.size() * NrbfReader::kSlotsPerByte) {}

    Graph Run() {
        if (U8() != kHeader) Fail("the stream does not begin with a header record");
        const std::int32_t rootId = I32();
        I32();  // header id: not used by readers
        const std::int32_t major = I32();
        const std::int32_t minor = I32();
        if (major != 1 || minor != 0) Fail("unsupported format version");
        bool topNull = false;
        for (;;) {
            if (pos_ >= in_.size()) Fail("the stream ends before its end record");
            const std::uint8_t kind = in_[pos_];
            if (kind == kMessageEnd) {
                ++pos_;
                break;
            }
            if (kind == kLibrary) {
                ++pos_;
                ReadLibrary();
            } else if (kind == kObjectNull && rootId == 0 && !topNull) {
                ++pos_;
                topNull = true;
            } else {
                ReadObjectRecord(0);
            }
        }
        if (pos_ != in_.size()) Fail(std::to_string(in_.size() - pos_) + " bytes follow the end record");
        for (const Fixup& f : fixups_) {
            const auto it = index_.find(f.id);
            if (it == index_.end()) throw ParseError("a reference to object id " + std::to_string(f.id) + " that is never defined");
            Object& o = g_.objects[f.object];
            if (auto* c = std::get_if<ClassObject>(&o))
                c->values[f.slot] = ObjectRef{it->second};
            else
                std::get<ArrayObject>(o).items[f.slot] = ObjectRef{it->second};
        }
        if (rootId == 0) {
            if (!topNull) throw ParseError("a null root without its null record");
            g_.root = std::monostate{};
        } else {
            const auto it = index_.find(rootId);
            if (it == index_.end()) throw ParseError("the root object id " + std::to_string(rootId) + " is never defined");
            g_.root = ObjectRef{it->second};
        }
        return std::move(g_);
    }

private:
    struct Fixup {
        std::size_t object;
        std::size_t slot;
        std::int32_t id;
    };

    [[noreturn]] void Fail(const std::string& why) const {
        throw ParseError("at byte " + std::to_string(pos_) + ": " + why);
    }
    std::size_t Left() const { return in_.size() - pos_; }
    void Need(std::size_t n) const {
        if (Left() < n) Fail("the stream ends inside a record");
    }
    std::uint8_t U8() {
        Need(1);
        return in_[pos_++];
    }
    std::uint32_t U32() {
        Need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[pos_++]) << (8 * i);
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint64_t U64() {
        Need(8);
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(in_[pos_++]) << (8 * i);
        return v;
    }
    // A count that must fit in the bytes left, `bytesEach` at least per item.
    std::size_t Count(std::int32_t n, std::size_t bytesEach, const char* what) const {
        if (n < 0) Fail(std::string("negative ") + what);
        if (static_cast<std::size_t>(n) > Left() / bytesEach) Fail(std::string(what) + " exceeds the bytes left");
        return static_cast<std::size_t>(n);
    }
    std::string Lps() {
        std::uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) Fail("a string length of more than five bytes");
            const std::uint8_t b = U8();
            if (shift == 28 && (b & 0xF8) != 0) Fail("a string length past 2^31");
            n |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        if (n > Left()) Fail("a string longer than the bytes left");
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        if (!ValidUtf8(s)) Fail("a string that is not valid UTF-8");
        return s;
    }

    void ReadLibrary() {
        const std::int32_t id = I32();
        std::string name = Lps();
        if (!libraries_.emplace(id, std::move(name)).second) Fail("library id " + std::to_string(id) + " defined twice");
    }
    const std::string& LibraryName(std::int32_t id) const {
        const auto it = libraries_.find(id);
        if (it == libraries_.end()) Fail("library id " + std::to_string(id) + " is not defined");
        return it->second;
    }

    std::size_t NewObject(std::int32_t id, Object o) {
        if (id == 0) Fail("object id 0");
        if (!index_.emplace(id, g_.objects.size()).second) Fail("object id " + std::to_string(id) + " defined twice");
        g_.objects.push_back(std::move(o));
        return g_.objects.size() - 1;
    }

    BinaryType Kind(std::uint8_t b) const {
        if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) Fail("unknown member type " + std::to_string(b));
        return static_cast<BinaryType>(b);
    }
    PrimitiveType Primitive() {
        const std::uint8_t b = U8();
        switch (static_cast<PrimitiveType>(b)) {
            case PrimitiveType::Boolean: case PrimitiveType::Byte: case PrimitiveType::Double:
            case PrimitiveType::Int16: case PrimitiveType::Int32: case PrimitiveType::Int64:
            case PrimitiveType::SByte: case PrimitiveType::Single: case PrimitiveType::UInt16:
            case PrimitiveType::UInt32: case PrimitiveType::UInt64:
                return static_cast<PrimitiveType>(b);
            default: Fail("unsupported primitive type " + std::to_string(b));
        }
    }
    // The additional information of one member type.
    void ReadTypeInfo(MemberType& t) {
        switch (t.kind) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: t.primitive = Primitive(); break;
            case BinaryType::SystemClass: t.className = Lps(); break;
            case BinaryType::Class:
                t.className = Lps();
                t.library = LibraryName(I32());
                break;
            default: break;
        }
    }

    Value ReadPrimitive(PrimitiveType p) {
        switch (p) {
            case PrimitiveType::Boolean: {
                const std::uint8_t b = U8();
                if (b > 1) Fail("a boolean that is neither 0 nor 1");
                return b == 1;
            }
            case PrimitiveType::Byte: return U8();
            case PrimitiveType::SByte: return static_cast<std::int8_t>(U8());
            case PrimitiveType::Int16: {
                const std::uint16_t lo = U8();
                return static_cast<std::int16_t>(lo | (U8() << 8));
            }
            case PrimitiveType::UInt16: {
                const std::uint16_t lo = U8();
                return static_cast<std::uint16_t>(lo | (U8() << 8));
            }
            case PrimitiveType::Int32: return I32();
            case PrimitiveType::UInt32: return U32();
            case PrimitiveType::Int64: return static_cast<std::int64_t>(U64());
            case PrimitiveType::UInt64: return U64();
            case PrimitiveType::Single: {
                const std::uint32_t bits = U32();
                float f = 0;
                std::memcpy(&f, &bits, sizeof f);
                return f;
            }
            case PrimitiveType::Double: {
                const std::uint64_t bits = U64();
                double d = 0;
                std::memcpy(&d, &bits, sizeof d);
                return d;
            }
            default: Fail("an array or member of primitives of an unsupported type");
        }
    }

    // An object-valued slot: null, a reference (resolved at the end), or an inline object.
    Value ReadSlot(std::size_t owner, std::size_t slot, int depth) {
        for (;;) {
            const std::uint8_t kind = U8();
            if (kind == kLibrary) {
                ReadLibrary();
                continue;
            }
            if (kind == kObjectNull) return std::monostate{};
            if (kind == kMemberReference) {
                fixups_.push_back({owner, slot, I32()});
                return std::monostate{};
            }
            --pos_;
            return ObjectRef{ReadObjectRecord(depth + 1)};
        }
    }

    std::size_t ReadObjectRecord(int depth) {
        if (depth > NrbfReader::kMaxDepth) Fail("objects nested too deeply");
        const std::uint8_t kind = U8();
        switch (kind) {
            case kObjectString: {
                const std::int32_t id = I32();
                return NewObject(id, StringObject{Lps()});
            }
            case kClassWithMembersAndTypes:
            case kSystemClassWithMembersAndTypes: return ReadClass(kind == kClassWithMembersAndTypes, depth);
            case kClassWithId: {
                const std::int32_t id = I32();
                const auto it = classes_.find(I32());
                if (it == classes_.end()) Fail("a class record reuses metadata that is not defined");
                return ReadValues(NewObject(id, ClassObject{it->second, {}}), *it->second, depth);
            }
            case kBinaryArray:
            case kArraySingleObject:
            case kArraySingleString: return ReadArray(kind, depth);
            default: Fail("unsupported record kind " + std::to_string(kind));
        }
    }

    std::size_t ReadClass(bool withLibrary, int depth) {
        const std::int32_t id = I32();
        auto info = std::make_shared<ClassInfo>();
        info->name = Lps();
        // Each member takes at least a one-byte name and a one-byte type.
        const std::size_t count = Count(I32(), 2, "member count");
        info->members.resize(count);
        for (MemberInfo& m : info->members) m.name = Lps();
        for (MemberInfo& m : info->members) m.type.kind = Kind(U8());
        for (MemberInfo& m : info->members) ReadTypeInfo(m.type);
        if (withLibrary) info->library = LibraryName(I32());
        const std::shared_ptr<const ClassInfo> shared = info;
        classes_[id] = shared;
        return ReadValues(NewObject(id, ClassObject{shared, {}}), *shared, depth);
    }

    std::size_t ReadValues(std::size_t index, const ClassInfo& info, int depth) {
        std::vector<Value> values;
        values.reserve(info.members.size());
        for (std::size_t i = 0; i < info.members.size(); ++i) {
            const MemberType& t = info.members[i].type;
            if (t.kind == BinaryType::Primitive)
                values.push_back(ReadPrimitive(t.primitive));
            else
                values.push_back(ReadSlot(index, i, depth));
        }
        std::get<ClassObject>(g_.objects[index]).values = std::move(values);
        return index;
    }

    std::size_t ReadArray(std::uint8_t kind, int depth) {
        const std::int32_t id = I32();
        MemberType element;
        std::int32_t length = 0;
        if (kind == kBinaryArray) {
            if (U8() != 0) Fail("only single-dimension, zero-based arrays are supported");
            if (I32() != 1) Fail("a single-dimension array of rank other than 1");
            length = I32();
            element.kind = Kind(U8());
            ReadTypeInfo(element);
            if (element.kind == BinaryType::Primitive) Fail("arrays of primitives are not supported");
        } else {
            length = I32();
            element.kind = kind == kArraySingleObject ? BinaryType::Object : BinaryType::String;
        }
        if (length < 0) Fail("a negative array length");
        const auto n = static_cast<std::size_t>(length);
        if (n > slotBudget_) Fail("array lengths exceed what the input can describe");
        slotBudget_ -= n;
        const std::size_t index = NewObject(id, ArrayObject{element, {}});
        std::vector<Value> items;
        items.reserve(std::min(n, Left()));
        while (items.size() < n) {
            Need(1);
            const std::uint8_t k = in_[pos_];
            if (k == kNullMultiple256 || k == kNullMultiple) {
                ++pos_;
                const std::int64_t run = k == kNullMultiple256 ? U8() : I32();
                if (run < 1 || static_cast<std::uint64_t>(run) > n - items.size()) Fail("a null run past the array's end");
                items.resize(items.size() + static_cast<std::size_t>(run));
            } else {
                // Fixups address slots by position, so `items` is moved in only at the end.
                const std::size_t slot = items.size();
                items.push_back(ReadSlot(index, slot, depth));
            }
        }
        std::get<ArrayObject>(g_.objects[index]).items = std::move(items);
        return index;
    }

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    std::size_t slotBudget_;
    Graph g_;
    std::map<std::int32_t, std::size_t> index_;  // wire id -> object index
    std::map<std::int32_t, std::string> libraries_;
    std::map<std::int32_t, std::shared_ptr<const ClassInfo>> classes_;  // by the id of their first object
    std::vector<Fixup> fixups_;
};

}  // namespace

NrbfReadResult NrbfReader::Read(std::span<const std::uint8_t> bytes) {
    NrbfReadResult result;
    try {
        result.graph = Parser(bytes).Run();
    } catch (const ParseError& e) {
        result.error = e.what();
    } catch (const std::bad_alloc&) {
        result.error = "out of memory";
    }
    return result;
}

}  // namespace hh
