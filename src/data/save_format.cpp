#include "data/save_format.hpp"

#include <algorithm>
#include <memory>

#include "platform/storage/nrbf_reader.hpp"
#include "platform/storage/nrbf_writer.hpp"

namespace hh {

namespace {

using namespace nrbf;

const std::string kLib = SaveFormat::kLibrary;

std::shared_ptr<const ClassInfo> MakeClass(std::string name, std::vector<MemberInfo> members) {
    return std::make_shared<const ClassInfo>(ClassInfo{std::move(name), kLib, std::move(members)});
}

MemberInfo Int(const char* name) { return {name, MemberType::Of(PrimitiveType::Int32)}; }
MemberInfo Bool(const char* name) { return {name, MemberType::Of(PrimitiveType::Boolean)}; }
MemberInfo Float(const char* name) { return {name, MemberType::Of(PrimitiveType::Single)}; }
MemberInfo Text(const char* name) { return {name, MemberType::String()}; }

// The four-int record shared by UserData and MainData.
std::vector<MemberInfo> ChoiceMembers() {
    return {Int("currentCharacter"), Int("recordHeight"), Int("selectedLevel"), Int("selectedBackground")};
}

// The metadata and value mapping of each record type.
template <class T>
struct Mapping;

template <>
struct Mapping<PlayerData> {
    static constexpr const char* kName = "PlayerData";
    static std::vector<MemberInfo> Members() { return {Bool("unlocked"), Text("name")}; }
};
template <>
struct Mapping<LevelData> {
    static constexpr const char* kName = "LevelData";
    static std::vector<MemberInfo> Members() {
        return {Bool("unlocked"), Bool("levelWon"), Text("levelName"), Float("levelTime"), Float("levelHeight")};
    }
};
template <>
struct Mapping<HeightRecords> {
    static constexpr const char* kName = "HeightRecords";
    static std::vector<MemberInfo> Members() { return {Bool("unlocked"), Int("height")}; }
};

std::vector<Value> ValuesOf(Graph& g, const PlayerData& r) {
    return {r.unlocked, g.Add(StringObject{r.name})};
}
std::vector<Value> ValuesOf(Graph& g, const LevelData& r) {
    return {r.unlocked, r.levelWon, g.Add(StringObject{r.levelName}), r.levelTime, r.levelHeight};
}
std::vector<Value> ValuesOf(Graph&, const HeightRecords& r) { return {r.unlocked, r.height}; }

std::string ListName(const char* item) { return std::string("System.Collections.Generic.List`1[[") + item + ", " + kLib + "]]"; }

template <class T>
SaveFormat::Bytes EncodeList(const RecordList<T>& list) {
    Graph g;
    const auto itemClass = MakeClass(Mapping<T>::kName, Mapping<T>::Members());
    const auto listClass = std::make_shared<const ClassInfo>(ClassInfo{
        ListName(Mapping<T>::kName), "",
        {{"_items", MemberType::Class(std::string(Mapping<T>::kName) + "[]", kLib)}, Int("_size"), Int("_version")}});
    g.root = g.Add(ClassObject{listClass, {}});
    const ObjectRef array = g.Add(ArrayObject{MemberType::Class(Mapping<T>::kName, kLib), {}});
    std::vector<Value> items(static_cast<size_t>(std::max(list.capacity(), list.Count())));
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        std::vector<Value> values = ValuesOf(g, list[i]);
        items[static_cast<size_t>(i)] = g.Add(ClassObject{itemClass, std::move(values)});
    }
    std::get<ArrayObject>(g.objects[array.index]).items = std::move(items);
    std::get<ClassObject>(g.objects[0]).values = {array, list.Count(), list.version()};
    return NrbfWriter::Write(g);
}

template <class R>
SaveFormat::Bytes EncodeChoices(const char* name, const R& r) {
    Graph g;
    g.root = g.Add(ClassObject{MakeClass(name, ChoiceMembers()),
                               {r.currentCharacter, r.recordHeight, r.selectedLevel, r.selectedBackground}});
    return NrbfWriter::Write(g);
}

// Decoding ------------------------------------------------------------------------------------

[[noreturn]] void Fail(const std::string& why) { throw SaveFormatError(why); }

Graph ReadGraph(SaveFormat::Input bytes) {
    NrbfReadResult r = NrbfReader::Read(bytes);
    if (!r.ok()) Fail(r.error);
    return std::move(*r.graph);
}

// The root, which must be an object of class `name` (declared by `library`).
const ClassObject& Root(const Graph& g, const std::string& name, const std::string& library) {
    if (std::holds_alternative<std::monostate>(g.root)) Fail("the root is a null reference");
    const auto* c = std::get_if<ClassObject>(g.Deref(g.root));
    if (c == nullptr) Fail("the root is not a class object");
    if (c->info->name != name || c->info->library != library)
        Fail("the root is a " + c->info->name + ", not a " + name);
    return *c;
}

// Reads an object's members by name; the member set must be exactly the expected one.
class Members {
public:
    Members(const ClassObject& c, const std::vector<MemberInfo>& expected) : c_(c) {
        if (c.info->members.size() != expected.size()) Fail(c.info->name + ": unexpected member count");
        for (const MemberInfo& m : expected) Find(m);
    }
    const Value& operator[](const MemberInfo& m) const { return c_.values[Find(m)]; }

private:
    size_t Find(const MemberInfo& m) const {
        for (size_t i = 0; i < c_.info->members.size(); ++i) {
            if (c_.info->members[i].name != m.name) continue;
            if (c_.info->members[i].type != m.type) Fail(c_.info->name + "." + m.name + ": wrong member type");
            return i;
        }
        Fail(c_.info->name + ": member " + m.name + " is missing");
    }
    const ClassObject& c_;
};

std::string StringAt(const Graph& g, const Value& v) {
    if (std::holds_alternative<std::monostate>(v)) return {};  // a null string reads as empty
    const auto* s = std::get_if<StringObject>(g.Deref(v));
    if (s == nullptr) Fail("a string member refers to a non-string");
    return s->value;
}

void FromValues(const Graph& g, const Members& m, PlayerData& r) {
    r.unlocked = std::get<bool>(m[Bool("unlocked")]);
    r.name = StringAt(g, m[Text("name")]);
}
void FromValues(const Graph& g, const Members& m, LevelData& r) {
    r.unlocked = std::get<bool>(m[Bool("unlocked")]);
    r.levelWon = std::get<bool>(m[Bool("levelWon")]);
    r.levelName = StringAt(g, m[Text("levelName")]);
    r.levelTime = std::get<float>(m[Float("levelTime")]);
    r.levelHeight = std::get<float>(m[Float("levelHeight")]);
}
void FromValues(const Graph&, const Members& m, HeightRecords& r) {
    r.unlocked = std::get<bool>(m[Bool("unlocked")]);
    r.height = std::get<std::int32_t>(m[Int("height")]);
}

template <class T>
RecordList<T> DecodeList(SaveFormat::Input bytes) {
    const Graph g = ReadGraph(bytes);
    const char* item = Mapping<T>::kName;
    const MemberInfo itemsMember{"_items", MemberType::Class(std::string(item) + "[]", kLib)};
    const Members list(Root(g, ListName(item), ""), {itemsMember, Int("_size"), Int("_version")});
    const auto* array = std::get_if<ArrayObject>(g.Deref(list[itemsMember]));
    if (array == nullptr) Fail("the list's item array is missing");
    if (array->elementType != MemberType::Class(item, kLib)) Fail("the item array holds another type");
    const std::int32_t size = std::get<std::int32_t>(list[Int("_size")]);
    if (size < 0 || static_cast<size_t>(size) > array->items.size()) Fail("the list's count exceeds its array");
    const std::vector<MemberInfo> members = Mapping<T>::Members();
    std::vector<T> records(static_cast<size_t>(size));
    for (size_t i = 0; i < records.size(); ++i) {
        const auto* c = std::get_if<ClassObject>(g.Deref(array->items[i]));
        if (c == nullptr) Fail("list entry " + std::to_string(i) + " is not a record");
        if (c->info->name != item || c->info->library != kLib) Fail("list entry " + std::to_string(i) + " is a " + c->info->name);
        FromValues(g, Members(*c, members), records[i]);
    }
    return RecordList<T>::Loaded(std::move(records), static_cast<std::int32_t>(array->items.size()),
                                 std::get<std::int32_t>(list[Int("_version")]));
}

template <class R>
R DecodeChoices(const char* name, SaveFormat::Input bytes) {
    const Graph g = ReadGraph(bytes);
    const Members m(Root(g, name, kLib), ChoiceMembers());
    R r;
    r.currentCharacter = std::get<std::int32_t>(m[Int("currentCharacter")]);
    r.recordHeight = std::get<std::int32_t>(m[Int("recordHeight")]);
    r.selectedLevel = std::get<std::int32_t>(m[Int("selectedLevel")]);
    r.selectedBackground = std::get<std::int32_t>(m[Int("selectedBackground")]);
    return r;
}

}  // namespace

SaveFormat::Bytes SaveFormat::Encode(const UserData& r) { return EncodeChoices("UserData", r); }
SaveFormat::Bytes SaveFormat::Encode(const MainData& r) { return EncodeChoices("MainData", r); }
SaveFormat::Bytes SaveFormat::Encode(const RecordList<PlayerData>& l) { return EncodeList(l); }
SaveFormat::Bytes SaveFormat::Encode(const RecordList<LevelData>& l) { return EncodeList(l); }
SaveFormat::Bytes SaveFormat::Encode(const RecordList<HeightRecords>& l) { return EncodeList(l); }

UserData SaveFormat::DecodeUserData(Input b) { return DecodeChoices<UserData>("UserData", b); }
MainData SaveFormat::DecodeMainData(Input b) { return DecodeChoices<MainData>("MainData", b); }
RecordList<PlayerData> SaveFormat::DecodeCharacters(Input b) { return DecodeList<PlayerData>(b); }
RecordList<LevelData> SaveFormat::DecodeLevels(Input b) { return DecodeList<LevelData>(b); }
RecordList<HeightRecords> SaveFormat::DecodeHeightRecords(Input b) { return DecodeList<HeightRecords>(b); }

}  // namespace hh
