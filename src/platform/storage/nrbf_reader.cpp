#include "platform/storage/nrbf_reader.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace hh {

namespace {

using namespace nrbf;

struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// True when the `n` bytes at `p` are well-formed UTF-8 (no overlong forms, surrogates or values
// past U+10FFFF).
bool ValidUtf8(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time: names and most text are nothing else.
        if (n - i >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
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
        if (i + static_cast<std::size_t>(extra) >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char d = p[i + static_cast<std::size_t>(k)];
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

constexpr std::uint32_t kNone = 0xFFFFFFFF;

// What one wire id names. Objects and libraries have ids of their own: the formatter numbers
// both from one counter, but a stream whose library shares an object's id still reads. A
// class's metadata goes by the id of the object whose record declared it. Indexes fit in 32
// bits: the memory budget holds far fewer objects than that.
struct IdEntry {
    std::uint32_t object = kNone;    // index in Graph::objects
    std::uint32_t metadata = kNone;  // index in Graph::objects of the object that declared its class
    std::uint32_t library = kNone;   // index in the parser's library names
};

// Wire id -> what it names. Ids that .NET writes count up from 1, so most land in `flat`,
// indexed by id; the table only grows to ids near the number of things defined so far, so a
// stray id of 2^31-1 (or a negative one) goes to `sparse` instead of sizing the table by it.
// An id below flat.size() is only ever in `flat`, any other only in `sparse`.
struct IdIndex {
    std::vector<IdEntry> flat;
    std::map<std::int32_t, IdEntry> sparse;

    IdEntry Find(std::int32_t id) const {
        if (id > 0 && static_cast<std::size_t>(id) < flat.size()) return flat[static_cast<std::size_t>(id)];
        if (sparse.empty()) return {};
        const auto it = sparse.find(id);
        return it == sparse.end() ? IdEntry{} : it->second;
    }
};

class Parser {
public:
    explicit Parser(std::span<const std::uint8_t> in) : in_(in), budget_(NrbfReader::MemoryBudget(in.size())) {}

    // Bytes after the end record, if any (they are not read).
    std::size_t trailing() const { return in_.size() - pos_; }

    Graph Run() {
        if (U8() != kHeader) Fail("the stream does not begin with a header record");
        const std::int32_t rootId = I32();
        I32();  // header id: not used by readers
        const std::int32_t major = I32();
        const std::size_t versionAt = field_;
        const std::int32_t minor = I32();
        if (major != 1 || minor != 0) Fail(versionAt, "unsupported format version");
        // A few objects to begin with (a small block, quick to allocate); an array makes room
        // for the objects its slots are likely to hold.
        Reserve(g_.objects, 8);
        bool topNull = false;
        for (;;) {
            if (pos_ >= in_.size()) Fail(pos_, "the stream ends before its end record");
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
        for (const Fixup& f : fixups_) {
            const std::uint32_t target = ids_.Find(f.id).object;
            if (target == kNone) throw ParseError("a reference to object id " + std::to_string(f.id) + " that is never defined");
            Object& o = g_.objects[f.object];
            if (auto* c = std::get_if<ClassObject>(&o))
                c->values[f.slot] = ObjectRef{target};
            else
                std::get<ArrayObject>(o).items[f.slot] = ObjectRef{target};
        }
        if (rootId == 0) {
            if (!topNull) throw ParseError("a null root without its null record");
            g_.root = std::monostate{};
        } else {
            const std::uint32_t root = ids_.Find(rootId).object;
            if (root == kNone) throw ParseError("the root object id " + std::to_string(rootId) + " is never defined");
            g_.root = ObjectRef{root};
        }
        return std::move(g_);
    }

private:
    struct Fixup {
        std::size_t object;
        std::size_t slot;
        std::int32_t id;
    };

    // Offsets name the first byte of the field at fault: `at`, or the start of the last field read.
    [[noreturn, gnu::cold, gnu::noinline]] void Fail(std::size_t at, const std::string& why) const {
        throw ParseError("at byte " + std::to_string(at) + ": " + why);
    }
    [[noreturn]] void Fail(const std::string& why) const { Fail(field_, why); }
    std::size_t Left() const { return in_.size() - pos_; }
    void Need(std::size_t n) const {
        if (Left() < n) Fail(in_.size(), "the stream ends inside a record");
    }
    // Counts `bytes` of memory that the graph being built takes (approximately, vector slack
    // included) against the budget.
    void Charge(std::size_t bytes) {
        if (bytes > budget_ - used_) OverBudget();
        used_ += bytes;
    }
    // `count` things of `each` bytes; the product is not formed until it is known to fit.
    void Charge(std::size_t count, std::size_t each) {
        if (count > (budget_ - used_) / each) OverBudget();
        used_ += count * each;
    }
    [[noreturn, gnu::cold, gnu::noinline]] void OverBudget() const {
        Fail("the objects need more memory than a stream of " + std::to_string(in_.size()) + " bytes may take (" +
             std::to_string(budget_) + " bytes)");
    }
    // Room for `need` items in `v`, growing it by doubling; the capacity added is charged, so
    // the budget counts a vector's slack exactly.
    template <class V>
    void Reserve(V& v, std::size_t need) {
        if (need <= v.capacity()) return;
        const std::size_t cap = std::max(need, 2 * v.capacity());
        Charge(cap - v.capacity(), sizeof(typename V::value_type));
        v.reserve(cap);
    }
    // The entry of `id`, to define one of its kinds. The flat table grows (by doubling) to ids
    // up to about twice the number of things defined, so it stays within a few words for each.
    IdEntry& Define(std::int32_t id) {
        if (id > 0) {
            const auto at = static_cast<std::size_t>(id);
            if (at < ids_.flat.size()) return ids_.flat[at];
            if (at < 2 * (g_.objects.size() + libraryNames_.size()) + 256) {
                const std::size_t old = ids_.flat.size();
                Reserve(ids_.flat, std::max<std::size_t>(at + 1, 64));
                ids_.flat.resize(ids_.flat.capacity());
                // Ids defined while they were past the table move into it: every id has one place.
                auto it = ids_.sparse.lower_bound(static_cast<std::int32_t>(old));
                while (it != ids_.sparse.end() && static_cast<std::size_t>(it->first) < ids_.flat.size()) {
                    ids_.flat[static_cast<std::size_t>(it->first)] = it->second;
                    it = ids_.sparse.erase(it);
                }
                return ids_.flat[at];
            }
        }
        if (const auto it = ids_.sparse.find(id); it != ids_.sparse.end()) return it->second;
        Charge(kNodeBytes);
        return ids_.sparse[id];
    }
    std::uint8_t U8() {
        field_ = pos_;
        Need(1);
        return in_[pos_++];
    }
    std::uint32_t U32() {
        field_ = pos_;
        Need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[pos_++]) << (8 * i);
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint64_t U64() {
        field_ = pos_;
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
    std::string Lps() { return std::string(LpsView(true)); }
    // The bytes of a length-prefixed UTF-8 string, left in the input; charged when `copied`
    // (the caller keeps a copy).
    std::string_view LpsView(bool copied) {
        const std::size_t at = pos_;
        std::uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) Fail(at, "a string length of more than five bytes");
            const std::uint8_t b = U8();
            if (shift == 28 && (b & 0xF8) != 0) Fail(at, "a string length past 2^31");
            n |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        field_ = at;
        if (n > Left()) Fail("a string longer than the bytes left");
        if (copied) Charge(n);
        const unsigned char* text = in_.data() + pos_;
        if (!ValidUtf8(text, n)) Fail(pos_, "a string that is not valid UTF-8");
        pos_ += n;
        return {reinterpret_cast<const char*>(text), n};
    }

    void ReadLibrary() {
        const std::int32_t id = I32();
        const std::size_t idAt = field_;
        const std::string_view name = LpsView(false);
        Reserve(libraryNames_, libraryNames_.size() + 1);
        IdEntry& e = Define(id);
        if (e.library != kNone) Fail(idAt, "library id " + std::to_string(id) + " defined twice");
        e.library = static_cast<std::uint32_t>(libraryNames_.size());
        libraryNames_.push_back(name);
    }
    // The library named by the id just read; each use copies the name into a member type.
    std::string_view LibraryName(std::int32_t id) {
        const std::uint32_t at = ids_.Find(id).library;
        if (at == kNone) Fail("library id " + std::to_string(id) + " is not defined");
        const std::string_view name = libraryNames_[at];
        Charge(name.size());
        return name;
    }

    // `idAt`: where the object's id was read. The object is built in place from `o`.
    template <class T>
    std::size_t NewObject(std::int32_t id, std::size_t idAt, T&& o) {
        if (id == 0) Fail(idAt, "object id 0");
        const std::size_t index = g_.objects.size();
        Reserve(g_.objects, index + 1);
        IdEntry& e = Define(id);
        if (e.object != kNone) Fail(idAt, "object id " + std::to_string(id) + " defined twice");
        e.object = static_cast<std::uint32_t>(index);
        g_.objects.emplace_back(std::in_place_type<std::decay_t<T>>, std::forward<T>(o));
        return index;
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
                t.library = std::string(LibraryName(I32()));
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
                Reserve(fixups_, fixups_.size() + 1);
                fixups_.push_back({owner, slot, I32()});
                return std::monostate{};
            }
            --pos_;
            return ObjectRef{ReadObjectRecord(depth + 1)};
        }
    }

    std::size_t ReadObjectRecord(int depth) {
        if (depth > NrbfReader::kMaxDepth) Fail(pos_, "objects nested too deeply");
        const std::uint8_t kind = U8();
        switch (kind) {
            case kObjectString: {
                const std::int32_t id = I32();
                const std::size_t idAt = field_;
                std::string text = Lps();
                return NewObject(id, idAt, StringObject{std::move(text)});
            }
            case kClassWithMembersAndTypes:
            case kSystemClassWithMembersAndTypes: return ReadClass(kind == kClassWithMembersAndTypes, depth);
            case kClassWithId: {
                const std::int32_t id = I32();
                const std::size_t idAt = field_;
                const std::uint32_t at = ids_.Find(I32()).metadata;
                if (at == kNone) Fail("a class record reuses metadata that is not defined");
                std::shared_ptr<const ClassInfo> info = std::get<ClassObject>(g_.objects[at]).info;
                const ClassInfo& shared = *info;
                return ReadValues(NewObject(id, idAt, ClassObject{std::move(info), {}}), shared, depth);
            }
            case kBinaryArray:
            case kArraySingleObject:
            case kArraySingleString: return ReadArray(kind, depth);
            default: Fail("unsupported record kind " + std::to_string(kind));
        }
    }

    std::size_t ReadClass(bool withLibrary, int depth) {
        const std::int32_t id = I32();
        const std::size_t idAt = field_;
        // Built here and moved into its shared block: value-initialising the block (as
        // make_shared<ClassInfo>() does) would zero it first, and the members likewise.
        ClassInfo built;
        built.name = Lps();
        // Each member takes at least a one-byte name and a one-byte type.
        const std::size_t count = Count(I32(), 2, "member count");
        Charge(sizeof(ClassInfo) + 2 * kNodeBytes);
        Charge(count, sizeof(MemberInfo));
        built.members.reserve(count);
        for (std::size_t i = 0; i < count; ++i) built.members.push_back(MemberInfo{Lps(), MemberType{}});
        for (MemberInfo& m : built.members) m.type.kind = Kind(U8());
        for (MemberInfo& m : built.members) ReadTypeInfo(m.type);
        if (withLibrary) built.library = std::string(LibraryName(I32()));
        auto info = std::make_shared<const ClassInfo>(std::move(built));
        const ClassInfo& shared = *info;
        const std::size_t index = NewObject(id, idAt, ClassObject{std::move(info), {}});
        // Registered before the values are read: an object among them may reuse the metadata.
        Define(id).metadata = static_cast<std::uint32_t>(index);
        return ReadValues(index, shared, depth);
    }

    std::size_t ReadValues(std::size_t index, const ClassInfo& info, int depth) {
        std::vector<Value> values;
        Reserve(values, info.members.size());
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
        const std::size_t idAt = field_;
        MemberType element;
        std::int32_t length = 0;
        std::size_t lengthAt = 0;
        if (kind == kBinaryArray) {
            if (U8() != 0) Fail("only single-dimension, zero-based arrays are supported");
            if (I32() != 1) Fail("a single-dimension array of rank other than 1");
            length = I32();
            lengthAt = field_;
            element.kind = Kind(U8());
            const std::size_t kindAt = field_;
            ReadTypeInfo(element);
            if (element.kind == BinaryType::Primitive) Fail(kindAt, "arrays of primitives are not supported");
        } else {
            length = I32();
            lengthAt = field_;
            element.kind = kind == kArraySingleObject ? BinaryType::Object : BinaryType::String;
        }
        if (length < 0) Fail(lengthAt, "a negative array length");
        const auto n = static_cast<std::size_t>(length);
        const std::size_t index = NewObject(id, idAt, ArrayObject{element, {}});
        // A list's array is mostly objects of their own (a record, often with a string), written
        // after it: room for two per slot, as far as the bytes left could hold (six bytes or more
        // each) and a few hundred at most, so a long null tail reserves little.
        Reserve(g_.objects, g_.objects.size() + 2 * std::min({n, Left() / 12, std::size_t{128}}));
        // Null slots are only counted until a non-null slot follows them, so the nulls at the
        // array's end (a list's spare capacity) take no memory however many they are.
        std::vector<Value> items;
        std::size_t nulls = 0;
        while (items.size() + nulls < n) {
            Need(1);
            const std::size_t runAt = pos_;
            const std::uint8_t k = in_[pos_];
            if (k == kNullMultiple256 || k == kNullMultiple) {
                ++pos_;
                const std::int64_t run = k == kNullMultiple256 ? U8() : I32();
                if (run < 1 || static_cast<std::uint64_t>(run) > n - items.size() - nulls)
                    Fail(runAt, "a null run past the array's end");
                nulls += static_cast<std::size_t>(run);
            } else if (k == kObjectNull) {
                ++pos_;
                ++nulls;
            } else {
                Reserve(items, items.size() + nulls + 1);
                items.resize(items.size() + nulls);
                nulls = 0;
                // Fixups address slots by position, so `items` is moved in only at the end.
                const std::size_t slot = items.size();
                items.push_back(ReadSlot(index, slot, depth));
            }
        }
        auto& array = std::get<ArrayObject>(g_.objects[index]);
        array.items = std::move(items);
        array.trailingNulls = nulls;
        return index;
    }

    // What one node of a std::map costs, key, value and allocator overhead included (roughly).
    static constexpr std::size_t kNodeBytes = 64;

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    std::size_t field_ = 0;  // where the last field read begins
    const std::size_t budget_;
    std::size_t used_ = 0;
    Graph g_;
    IdIndex ids_;
    std::vector<std::string_view> libraryNames_;  // in the input
    std::vector<Fixup> fixups_;
};

}  // namespace

std::size_t NrbfReader::MemoryBudget(std::size_t inputBytes) {
    return std::min(kBaseBudget + kBudgetPerByte * inputBytes, kMaxBudget);
}

NrbfReadResult NrbfReader::Read(std::span<const std::uint8_t> bytes) {
    NrbfReadResult result;
    try {
        Parser parser(bytes);
        result.graph = parser.Run();
        if (const std::size_t extra = parser.trailing(); extra > 0)
            result.warning = std::to_string(extra) + (extra == 1 ? " byte follows" : " bytes follow") +
                             " the end record at byte " + std::to_string(bytes.size() - extra - 1) + "; ignored";
    } catch (const ParseError& e) {
        result.error = e.what();
    } catch (const std::bad_alloc&) {
        result.error = "out of memory";
    }
    return result;
}

}  // namespace hh
