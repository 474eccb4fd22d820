#include <gtest/gtest.h>

#include <cstring>

#include "platform/storage/nrbf_reader.hpp"
#include "platform/storage/nrbf_writer.hpp"

namespace hh {
namespace {

using namespace nrbf;
using Bytes = std::vector<std::uint8_t>;

const std::string kLib = "Lib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// A graph that uses every record kind the writer knows: a system class root whose members are
// a class array (with null runs of 1, 2 and 300 slots), an object array and a string array; two
// objects of one class (metadata reused); one string object referred to three times.
Graph EveryKind() {
    Graph g;
    auto item = std::make_shared<const ClassInfo>(ClassInfo{
        "Item", kLib, {{"flag", MemberType::Of(PrimitiveType::Boolean)}, {"label", MemberType::String()},
                       {"weight", MemberType::Of(PrimitiveType::Single)}, {"big", MemberType::Of(PrimitiveType::Int64)}}});
    auto holder = std::make_shared<const ClassInfo>(ClassInfo{
        "Holder", "",
        {{"items", MemberType::Class("Item[]", kLib)}, {"things", {BinaryType::ObjectArray, PrimitiveType::Int32, {}, {}}},
         {"words", {BinaryType::StringArray, PrimitiveType::Int32, {}, {}}}, {"count", MemberType::Of(PrimitiveType::Int32)}}});
    g.root = g.Add(ClassObject{holder, {}});
    const ObjectRef shared = g.Add(StringObject{"shared é"});
    const ObjectRef a = g.Add(ClassObject{item, {true, shared, 1.5f, std::int64_t{-5}}});
    const ObjectRef b = g.Add(ClassObject{item, {false, std::monostate{}, -0.25f, std::int64_t{1} << 40}});
    // The 300 nulls at the end as stored items: the writer takes them as it takes a null tail.
    std::vector<Value> items{a, std::monostate{}, b, std::monostate{}, std::monostate{}, a};
    items.resize(items.size() + 300);
    ArrayObject itemArray;
    itemArray.elementType = MemberType::Class("Item", kLib);
    itemArray.items = std::move(items);
    const ObjectRef arr = g.Add(std::move(itemArray));
    const ObjectRef things = g.Add(ArrayObject{{BinaryType::Object, PrimitiveType::Int32, {}, {}}, {shared, a, std::monostate{}}});
    const ObjectRef words = g.Add(ArrayObject{MemberType::String(), {g.Add(StringObject{"w"}), shared}});
    std::get<ClassObject>(g.objects[0]).values = {arr, things, words, std::int32_t{7}};
    return g;
}

TEST(Nrbf, EveryRecordKindSurvivesARoundTrip) {
    const Bytes bytes = NrbfWriter::Write(EveryKind());
    const NrbfReadResult r = NrbfReader::Read(bytes);
    ASSERT_TRUE(r.ok()) << r.error;
    const Graph& g = *r.graph;
    const auto& root = std::get<ClassObject>(*g.Deref(g.root));
    EXPECT_EQ(root.info->name, "Holder");
    EXPECT_EQ(std::get<std::int32_t>(root.values[3]), 7);
    const auto& arr = std::get<ArrayObject>(*g.Deref(root.values[0]));
    ASSERT_EQ(arr.size(), 306u);
    EXPECT_EQ(arr.trailingNulls, 300u) << "the nulls at the end are a count";
    EXPECT_TRUE(std::holds_alternative<std::monostate>(arr.At(305)));
    EXPECT_EQ(arr.items[0], arr.items[5]) << "one object referred to twice stays one object";
    const auto& a = std::get<ClassObject>(*g.Deref(arr.items[0]));
    const auto& b = std::get<ClassObject>(*g.Deref(arr.items[2]));
    EXPECT_EQ(a.info, b.info) << "the second object reuses the first one's metadata";
    EXPECT_EQ(std::get<StringObject>(*g.Deref(a.values[1])).value, "shared é");
    EXPECT_EQ(std::get<float>(b.values[2]), -0.25f);
    EXPECT_EQ(std::get<std::int64_t>(b.values[3]), std::int64_t{1} << 40);
    const auto& words = std::get<ArrayObject>(*g.Deref(root.values[2]));
    EXPECT_EQ(words.items[1], a.values[1]) << "the shared string is one object";
    // Reading and writing again gives the same bytes: ids and order are the writer's own.
    EXPECT_EQ(NrbfWriter::Write(g), bytes);
}

TEST(Nrbf, NullRootAndStringRoot) {
    Graph null;
    const NrbfReadResult rn = NrbfReader::Read(NrbfWriter::Write(null));
    ASSERT_TRUE(rn.ok()) << rn.error;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rn.graph->root));
    Graph s;
    s.root = s.Add(StringObject{"alone"});
    const NrbfReadResult rs = NrbfReader::Read(NrbfWriter::Write(s));
    ASSERT_TRUE(rs.ok()) << rs.error;
    EXPECT_EQ(std::get<StringObject>(*rs.graph->Deref(rs.graph->root)).value, "alone");
}

TEST(Nrbf, WriterRejectsGraphsItCannotWrite) {
    Graph dangling;
    dangling.root = ObjectRef{3};
    EXPECT_THROW(NrbfWriter::Write(dangling), std::invalid_argument);
    Graph mistyped;
    auto c = std::make_shared<const ClassInfo>(ClassInfo{"C", kLib, {{"n", MemberType::Of(PrimitiveType::Int32)}}});
    mistyped.root = mistyped.Add(ClassObject{c, {true}});
    EXPECT_THROW(NrbfWriter::Write(mistyped), std::invalid_argument);
}

TEST(Nrbf, EveryTruncationIsAnError) {
    const Bytes bytes = NrbfWriter::Write(EveryKind());
    for (size_t n = 0; n < bytes.size(); ++n) {
        const NrbfReadResult r = NrbfReader::Read(std::span(bytes.data(), n));
        ASSERT_FALSE(r.ok()) << "prefix of " << n << " bytes";
        ASSERT_FALSE(r.error.empty());
    }
}

Bytes Le(std::int32_t v) {
    Bytes b(4);
    for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes Header(std::int32_t root = 1) { return Cat({{0}, Le(root), Le(-1), Le(1), Le(0)}); }
const Bytes kEnd{11};

TEST(Nrbf, MalformedStreamsGiveAReason) {
    Bytes deep = Header();
    // Inline object arrays nested 40 deep: each holds the next as its only slot.
    for (int i = 1; i <= 40; ++i) deep = Cat({deep, {16}, Le(i), Le(1)});
    deep = Cat({deep, {10}, kEnd});
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "ends inside a record"},
        {"not a header", Cat({{6}, Le(1)}), "header"},
        {"version 2", Cat({{0}, Le(1), Le(-1), Le(2), Le(0), kEnd}), "version"},
        {"no end record", Cat({Header(), {6}, Le(1), {1, 'x'}}), "end record"},
        {"unknown record", Cat({Header(), {99}, kEnd}), "at byte 17: unsupported record kind 99"},
        {"duplicate id at its id", Cat({Header(), {6}, Le(1), {1, 'x'}, {6}, Le(1), {1, 'y'}, kEnd}), "at byte 25: object id 1"},
        {"negative length at the length", Cat({Header(), {16}, Le(1), Le(-1), kEnd}), "at byte 22: a negative"},
        {"string past the end", Cat({Header(), {6}, Le(1), {0x7F, 'x'}, kEnd}), "longer than the bytes left"},
        {"bad UTF-8", Cat({Header(), {6}, Le(1), {2, 0xC0, 0x80}, kEnd}), "UTF-8"},
        {"root never defined", Cat({Header(5), {6}, Le(1), {1, 'x'}, kEnd}), "root object id 5"},
        {"duplicate id", Cat({Header(), {6}, Le(1), {1, 'x'}, {6}, Le(1), {1, 'y'}, kEnd}), "defined twice"},
        {"duplicate largest id",
         Cat({Header(), {6}, Le(0x7FFFFFFF), {1, 'x'}, {6}, Le(0x7FFFFFFF), {1, 'y'}, kEnd}),
         "at byte 25: object id 2147483647 defined twice"},
        {"duplicate negative library id", Cat({Header(), {12}, Le(-4), {1, 'L'}, {12}, Le(-4), {1, 'M'}, kEnd}),
         "at byte 25: library id -4 defined twice"},
        {"dangling reference", Cat({Header(), {16}, Le(1), Le(1), {9}, Le(8), kEnd}), "never defined"},
        // Nulls before a slot in use are slots held in memory: past the budget, an error.
        {"nulls before a reference", Cat({Header(), {16}, Le(1), Le(0x7FFFFFFF), {14}, Le(0x7FFFFFFE), {9}, Le(1), kEnd}),
         "more memory than a stream of 37 bytes"},
        {"a library name copied into many members",
         Cat({Header(), {12}, Le(2), {0x80, 0x80, 0x04}, Bytes(65536, 'L'), {4}, Le(1), {1, 'C'}, Le(4000), [] {
                  Bytes b;
                  for (int i = 0; i < 4000; ++i) b.insert(b.end(), {1, 'm'});
                  b.insert(b.end(), 4000, 4);
                  for (int i = 0; i < 4000; ++i) b = Cat({b, {1, 'T'}, Le(2)});
                  return b;
              }(), kEnd}),
         "more memory"},
        {"negative array", Cat({Header(), {16}, Le(1), Le(-1), kEnd}), "negative"},
        {"null run past the end", Cat({Header(), {16}, Le(1), Le(2), {13, 3}, kEnd}), "null run"},
        {"empty null run", Cat({Header(), {16}, Le(1), Le(2), {13, 0}, kEnd}), "null run"},
        {"huge member count", Cat({Header(), {4}, Le(1), {1, 'C'}, Le(1 << 30), kEnd}), "member count"},
        {"undefined library", Cat({Header(), {5}, Le(1), {1, 'C'}, Le(0), Le(4), kEnd}), "library id 4"},
        {"undefined metadata", Cat({Header(), {1}, Le(1), Le(9), kEnd}), "metadata"},
        {"boolean 2", Cat({Header(), {4}, Le(1), {1, 'C'}, Le(1), {1, 'b'}, {0}, {1}, {2}, kEnd}), "boolean"},
        {"decimal member", Cat({Header(), {4}, Le(1), {1, 'C'}, Le(1), {1, 'd'}, {0}, {5}, kEnd}), "primitive type 5"},
        {"multi-dimension array", Cat({Header(), {7}, Le(1), {2}, Le(2), kEnd}), "single-dimension"},
        {"nested too deep", deep, "nested too deeply"},
    };
    for (const Case& c : cases) {
        const NrbfReadResult r = NrbfReader::Read(c.bytes);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
    }
}

// Ids are whatever the stream says: the largest Int32, negative ones and ones far past the
// object count resolve like small ones, in a stream of a few dozen bytes (so within its memory
// budget), and a library may have the id of an object.
TEST(Nrbf, IdsOfAnySizeResolve) {
    const Bytes stream = Cat({Header(0x7FFFFFFF),
                              // The root: an object array whose slots refer forward to objects
                              // 300 and -3, to itself, and to object 2.
                              {16}, Le(0x7FFFFFFF), Le(4), {9}, Le(300), {9}, Le(-3), {9}, Le(0x7FFFFFFF), {9}, Le(2),
                              {12}, Le(2), {1, 'L'},
                              // Class C of library 2 (one Int32 member n) as object 300 with n = 42,
                              // then object 2 reusing its metadata with n = 7.
                              {5}, Le(300), {1, 'C'}, Le(1), {1, 'n'}, {0}, {8}, Le(2), Le(42),
                              {1}, Le(2), Le(300), Le(7),
                              {6}, Le(-3), {3, 'n', 'e', 'g'}, kEnd});
    const NrbfReadResult r = NrbfReader::Read(stream);
    ASSERT_TRUE(r.ok()) << r.error;
    const Graph& g = *r.graph;
    const auto& root = std::get<ArrayObject>(*g.Deref(g.root));
    ASSERT_EQ(root.size(), 4u);
    const auto& first = std::get<ClassObject>(*g.Deref(root.At(0)));
    const auto& reused = std::get<ClassObject>(*g.Deref(root.At(3)));
    EXPECT_EQ(first.info->library, "L");
    EXPECT_EQ(std::get<std::int32_t>(first.values[0]), 42);
    EXPECT_EQ(reused.info, first.info);
    EXPECT_EQ(std::get<std::int32_t>(reused.values[0]), 7);
    EXPECT_EQ(std::get<StringObject>(*g.Deref(root.At(1))).value, "neg");
    EXPECT_EQ(root.At(2), g.root);

    // Id 300 defined early, far past the ids used so far, then enough objects that ids up to
    // and past 300 are common: it is still found, and still taken.
    Bytes early = Cat({Header(), {16}, Le(1), Le(1), {9}, Le(300), {6}, Le(300), {1, 'x'}});
    for (int id = 2; id < 300; ++id) early = Cat({early, {6}, Le(id), {1, 's'}});
    const NrbfReadResult found = NrbfReader::Read(Cat({early, kEnd}));
    ASSERT_TRUE(found.ok()) << found.error;
    const auto& one = std::get<ArrayObject>(*found.graph->Deref(found.graph->root));
    EXPECT_EQ(std::get<StringObject>(*found.graph->Deref(one.At(0))).value, "x");
    const NrbfReadResult twice = NrbfReader::Read(Cat({early, {6}, Le(300), {1, 'y'}, kEnd}));
    EXPECT_NE(twice.error.find("object id 300 defined twice"), std::string::npos) << twice.error;
}

// The .NET formatter stops at the end record; so does the reader, and it says what follows. An
// array's null tail, however long, is read as a count and written back as it was.
TEST(Nrbf, ReadsUpToTheEndRecordAndKeepsANullTailAsACount) {
    const Bytes stream = Cat({Header(), {16}, Le(1), Le(0x7FFFFFFF), {14}, Le(0x7FFFFFFF), kEnd});
    for (const Bytes& after : {Bytes{}, Bytes{0}, Bytes{11, 0, 0}}) {
        const NrbfReadResult r = NrbfReader::Read(Cat({stream, after}));
        ASSERT_TRUE(r.ok()) << r.error;
        if (after.empty())
            EXPECT_EQ(r.warning, "");
        else
            EXPECT_NE(r.warning.find(std::to_string(after.size()) + (after.size() == 1 ? " byte follows" : " bytes follow") +
                                     " the end record at byte 31"),
                      std::string::npos)
                << r.warning;
        const auto& array = std::get<ArrayObject>(*r.graph->Deref(r.graph->root));
        EXPECT_EQ(array.size(), 0x7FFFFFFFu);
        EXPECT_TRUE(array.items.empty());
        EXPECT_EQ(NrbfWriter::Write(*r.graph), stream);
    }
}

}  // namespace
}  // namespace hh
