#include "data/save_format.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/storage/nrbf_reader.hpp"
#include "platform/storage/nrbf_writer.hpp"

namespace hh {

namespace {

using namespace nrbf;

const std::string kLib = SaveFormat::kLibrary;

// A library's simple name: its full name up to the first comma ("Handhold" of "Handhold,
// Version=1.0.0.1, ..."). Files name the library that wrote them, of whatever version; like the
// .NET formatter's default matching, reading goes by this part only.
std::string_view SimpleName(std::string_view library) { return library.substr(0, library.find(',')); }
const std::string_view kSimpleLib = SimpleName(kLib);
bool OurLibrary(const std::string& library) { return SimpleName(library) == kSimpleLib; }

// Member types compare equal when the declaring library has our simple name.
bool SameType(const MemberType& read, const MemberType& expected) {
    if (expected.kind != BinaryType::Class) return read == expected;
    return read.kind == expected.kind && read.className == expected.className && OurLibrary(read.library);
}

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
    std::vector<Value> items(static_cast<size_t>(list.Count()));
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        std::vector<Value> values = ValuesOf(g, list[i]);
        items[static_cast<size_t>(i)] = g.Add(ClassObject{itemClass, std::move(values)});
    }
    auto& slots = std::get<ArrayObject>(g.objects[array.index]);
    slots.items = std::move(items);
    slots.trailingNulls = static_cast<size_t>(std::max(list.capacity() - list.Count(), 0));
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

Graph ReadGraph(SaveFormat::Input bytes, std::string* warning) {
    NrbfReadResult r = NrbfReader::Read(bytes);
    if (!r.ok()) Fail(r.error);
    if (warning != nullptr) *warning = r.warning;
    return std::move(*r.graph);
}

// The class name of our list of `item`, up to the item's library, which follows it.
std::string ListPrefix(const char* item) { return std::string("System.Collections.Generic.List`1[[") + item + ", "; }

// "X" of a list class name "...List`1[[T, X]]" that begins with `prefix`, or nothing.
std::optional<std::string> ListItemLibrary(const std::string& name, const std::string& prefix) {
    if (name.size() < prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 2, 2, "]]") != 0)
        return std::nullopt;
    return name.substr(prefix.size(), name.size() - prefix.size() - 2);
}

// The root's class name without its library, for messages.
const ClassObject& RootObject(const Graph& g) {
    if (std::holds_alternative<std::monostate>(g.root)) Fail("the root is a null reference");
    const auto* c = std::get_if<ClassObject>(g.Deref(g.root));
    if (c == nullptr) Fail("the root is not a class object");
    return *c;
}

[[noreturn]] void WrongLibrary(const std::string& what, const std::string& library) {
    Fail("the root is a " + what + " of library " + std::string(SimpleName(library)) + ", not of " +
         std::string(kSimpleLib));
}

// The root, which must be an object of our class `name`.
const ClassObject& Root(const Graph& g, const std::string& name) {
    const ClassObject& c = RootObject(g);
    if (c.info->name != name) Fail("the root is a " + c.info->name + ", not a " + name);
    if (!OurLibrary(c.info->library)) WrongLibrary(name, c.info->library);
    return c;
}

// The root, which must be the system list class of our record class `item`.
const ClassObject& ListRoot(const Graph& g, const char* item) {
    const ClassObject& c = RootObject(g);
    const auto library = ListItemLibrary(c.info->name, ListPrefix(item));
    if (!library || !c.info->library.empty()) Fail("the root is a " + c.info->name + ", not a " + ListName(item));
    if (!OurLibrary(*library)) WrongLibrary(std::string("list of ") + item, *library);
    return c;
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
            if (!SameType(c_.info->members[i].type, m.type)) Fail(c_.info->name + "." + m.name + ": wrong member type");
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
RecordList<T> DecodeList(SaveFormat::Input bytes, std::string* warning) {
    const Graph g = ReadGraph(bytes, warning);
    const char* item = Mapping<T>::kName;
    const MemberInfo itemsMember{"_items", MemberType::Class(std::string(item) + "[]", kLib)};
    const Members list(ListRoot(g, item), {itemsMember, Int("_size"), Int("_version")});
    const auto* array = std::get_if<ArrayObject>(g.Deref(list[itemsMember]));
    if (array == nullptr) Fail("the list's item array is missing");
    if (!SameType(array->elementType, MemberType::Class(item, kLib))) Fail("the item array holds another type");
    const std::int32_t size = std::get<std::int32_t>(list[Int("_size")]);
    // The reader keeps an array's length within Int32, so the capacity below fits.
    if (size < 0 || static_cast<size_t>(size) > array->size()) Fail("the list's count exceeds its array");
    const std::vector<MemberInfo> members = Mapping<T>::Members();
    std::vector<T> records(static_cast<size_t>(size));
    for (size_t i = 0; i < records.size(); ++i) {
        const auto* c = std::get_if<ClassObject>(g.Deref(array->At(i)));
        if (c == nullptr) Fail("list entry " + std::to_string(i) + " is not a record");
        if (c->info->name != item || !OurLibrary(c->info->library))
            Fail("list entry " + std::to_string(i) + " is a " + c->info->name + " of library " +
                 std::string(SimpleName(c->info->library)));
        FromValues(g, Members(*c, members), records[i]);
    }
    return RecordList<T>::Loaded(std::move(records), static_cast<std::int32_t>(array->size()),
                                 std::get<std::int32_t>(list[Int("_version")]));
}

template <class R>
R DecodeChoices(const char* name, SaveFormat::Input bytes, std::string* warning) {
    const Graph g = ReadGraph(bytes, warning);
    const Members m(Root(g, name), ChoiceMembers());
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

UserData SaveFormat::DecodeUserData(Input b, std::string* w) { return DecodeChoices<UserData>("UserData", b, w); }
MainData SaveFormat::DecodeMainData(Input b, std::string* w) { return DecodeChoices<MainData>("MainData", b, w); }
RecordList<PlayerData> SaveFormat::DecodeCharacters(Input b, std::string* w) { return DecodeList<PlayerData>(b, w); }
RecordList<LevelData> SaveFormat::DecodeLevels(Input b, std::string* w) { return DecodeList<LevelData>(b, w); }
RecordList<HeightRecords> SaveFormat::DecodeHeightRecords(Input b, std::string* w) {
    return DecodeList<HeightRecords>(b, w);
}

}  // namespace hh
