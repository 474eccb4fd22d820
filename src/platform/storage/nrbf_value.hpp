// The object-graph model of an MS-NRBF stream (the .NET binary formatter's format): string
// objects, class objects with typed members, and single-dimension arrays, linked by object
// references. The writer turns one graph into bytes; the reader turns bytes back into one.
// Objects are addressed by their index in Graph::objects; wire object ids are the writer's and
// reader's business only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace hh::nrbf {

// Wire codes of the format (one byte each).

// Record kinds (the first byte of every record).
constexpr std::uint8_t kHeader = 0, kClassWithId = 1, kSystemClassWithMembersAndTypes = 4,
                       kClassWithMembersAndTypes = 5, kObjectString = 6, kBinaryArray = 7,
                       kMemberReference = 9, kObjectNull = 10, kMessageEnd = 11, kLibrary = 12,
                       kNullMultiple256 = 13, kNullMultiple = 14, kArraySingleObject = 16,
                       kArraySingleString = 17;

enum class PrimitiveType : std::uint8_t {
    Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9,
    SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16,
    Null = 17, String = 18,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, ObjectArray = 5,
    StringArray = 6, PrimitiveArray = 7,
};

// The declared type of a member or of an array's elements.
struct MemberType {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray only
    std::string className;                          // SystemClass and Class only
    std::string library;                            // Class only: the declaring library's name

    static MemberType Of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }
    static MemberType Class(std::string name, std::string lib) {
        return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(lib)};
    }
    bool operator==(const MemberType&) const = default;
};

struct MemberInfo {
    std::string name;
    MemberType type;
    bool operator==(const MemberInfo&) const = default;
};

// A class's metadata, shared by every object of that class in a graph.
struct ClassInfo {
    std::string name;     // full type name, as the formatter writes it
    std::string library;  // empty: a system class (declared by the core library)
    std::vector<MemberInfo> members;
    bool operator==(const ClassInfo&) const = default;
};

// A reference to Graph::objects[index].
struct ObjectRef {
    std::size_t index = 0;
    bool operator==(const ObjectRef&) const = default;
};

// A member value or an array slot: null, a primitive, or a reference to an object.
using Value = std::variant<std::monostate, bool, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t,
                           std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double, ObjectRef>;

struct StringObject {
    std::string value;  // UTF-8
};

struct ClassObject {
    std::shared_ptr<const ClassInfo> info;
    std::vector<Value> values;  // one per member, in member order
};

// The array's length is items.size() + trailingNulls: the slots after the last non-null one
// are a count, so a long array with spare room (a list's capacity) costs nothing to hold.
// Null slots before that are monostate items.
struct ArrayObject {
    MemberType elementType;
    std::vector<Value> items;
    std::size_t trailingNulls = 0;

    std::size_t size() const { return items.size() + trailingNulls; }
    // The slot at `i` (< size()): a null past the stored items.
    const Value& At(std::size_t i) const {
        static const Value kNull;
        return i < items.size() ? items[i] : kNull;
    }
};

using Object = std::variant<StringObject, ClassObject, ArrayObject>;

struct Graph {
    std::vector<Object> objects;
    Value root;  // an ObjectRef, or monostate for a null root

    // Built in place: no temporary Object to move from.
    template <class T>
    ObjectRef Add(T&& o) {
        objects.emplace_back(std::forward<T>(o));
        return ObjectRef{objects.size() - 1};
    }
    // The object a value refers to, or nullptr (null, a primitive, or an index out of range).
    const Object* Deref(const Value& v) const {
        const auto* r = std::get_if<ObjectRef>(&v);
        return (r != nullptr && r->index < objects.size()) ? &objects[r->index] : nullptr;
    }
};

}  // namespace hh::nrbf
