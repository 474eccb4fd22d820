#include "data/save_format.hpp"

#include <algorithm>
#include <array>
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
bool OurLibrary(std::string_view library) { return SimpleName(library) == kSimpleLib; }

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

// The tables of members below are built once and shared by every encode and decode (the
// metadata is immutable, so threads may share it too).

// The four-int record shared by UserData and MainData.
const std::vector<MemberInfo>& ChoiceMembers() {
    static const std::vector<MemberInfo> members = {Int("currentCharacter"), Int("recordHeight"), Int("selectedLevel"),
                                                    Int("selectedBackground")};
    return members;
}

// The metadata and value mapping of each record type. Members() lists the members in the
// formatter's order; FromValues reads them by their place in that list.
template <class T>
struct Mapping;

template <>
struct Mapping<PlayerData> {
    static constexpr const char* kName = "PlayerData";
    static const std::vector<MemberInfo>& Members() {
        static const std::vector<MemberInfo> members = {Bool("unlocked"), Text("name")};
        return members;
    }
};
template <>
struct Mapping<LevelData> {
    static constexpr const char* kName = "LevelData";
    static const std::vector<MemberInfo>& Members() {
        static const std::vector<MemberInfo> members = {Bool("unlocked"), Bool("levelWon"), Text("levelName"),
                                                        Float("levelTime"), Float("levelHeight")};
        return members;
    }
};
template <>
struct Mapping<HeightRecords> {
    static constexpr const char* kName = "HeightRecords";
    static const std::vector<MemberInfo>& Members() {
        static const std::vector<MemberInfo> members = {Bool("unlocked"), Int("height")};
        return members;
    }
};

std::vector<Value> ValuesOf(Graph& g, const PlayerData& r) {
    return {r.unlocked, g.Add(StringObject{r.name})};
}
std::vector<Value> ValuesOf(Graph& g, const LevelData& r) {
    return {r.unlocked, r.levelWon, g.Add(StringObject{r.levelName}), r.levelTime, r.levelHeight};
}
std::vector<Value> ValuesOf(Graph&, const HeightRecords& r) { return {r.unlocked, r.height}; }

constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

std::string ListName(const char* item) { return std::string(kListPrefix) + item + ", " + kLib + "]]"; }

// The classes of a list of T and of its items, and the type of its item array's elements.
template <class T>
struct ListClasses {
    std::shared_ptr<const ClassInfo> item = MakeClass(Mapping<T>::kName, Mapping<T>::Members());
    MemberType element = MemberType::Class(Mapping<T>::kName, kLib);
    // A system class: its library is the item's, named inside the class name.
    std::shared_ptr<const ClassInfo> list = std::make_shared<const ClassInfo>(ClassInfo{
        ListName(Mapping<T>::kName), "",
        {{"_items", MemberType::Class(std::string(Mapping<T>::kName) + "[]", kLib)}, Int("_size"), Int("_version")}});

    static const ListClasses& Get() {
        static const ListClasses classes;
        return classes;
    }
};

template <class T>
SaveFormat::Bytes EncodeList(const RecordList<T>& list) {
    const ListClasses<T>& classes = ListClasses<T>::Get();
    Graph g;
    g.objects.reserve(2 + 2 * static_cast<size_t>(list.Count()));
    g.root = g.Add(ClassObject{classes.list, {}});
    const ObjectRef array = g.Add(ArrayObject{classes.element, {}});
    std::vector<Value> items(static_cast<size_t>(list.Count()));
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        std::vector<Value> values = ValuesOf(g, list[i]);
        items[static_cast<size_t>(i)] = g.Add(ClassObject{classes.item, std::move(values)});
    }
    auto& slots = std::get<ArrayObject>(g.objects[array.index]);
    slots.items = std::move(items);
    slots.trailingNulls = static_cast<size_t>(std::max(list.capacity() - list.Count(), 0));
    std::get<ClassObject>(g.objects[0]).values = {array, list.Count(), list.version()};
    return NrbfWriter::Write(g);
}

template <class R>
SaveFormat::Bytes EncodeChoices(const std::shared_ptr<const ClassInfo>& info, const R& r) {
    Graph g;
    g.root = g.Add(ClassObject{info, {r.currentCharacter, r.recordHeight, r.selectedLevel, r.selectedBackground}});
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

// "X" of a list class name "...List`1[[item, X]]", or nothing.
std::optional<std::string_view> ListItemLibrary(std::string_view name, std::string_view item) {
    if (!name.starts_with(kListPrefix)) return std::nullopt;
    name.remove_prefix(kListPrefix.size());
    if (!name.starts_with(item)) return std::nullopt;
    name.remove_prefix(item.size());
    if (!name.starts_with(", ")) return std::nullopt;
    name.remove_prefix(2);
    if (!name.ends_with("]]")) return std::nullopt;
    return name.substr(0, name.size() - 2);
}

// The root's class name without its library, for messages.
const ClassObject& RootObject(const Graph& g) {
    if (std::holds_alternative<std::monostate>(g.root)) Fail("the root is a null reference");
    const auto* c = std::get_if<ClassObject>(g.Deref(g.root));
    if (c == nullptr) Fail("the root is not a class object");
    return *c;
}

[[noreturn]] void WrongLibrary(const std::string& what, std::string_view library) {
    Fail("the root is a " + what + " of library " + std::string(SimpleName(library)) + ", not of " +
         std::string(kSimpleLib));
}

// The root, which must be an object of our class `name`.
const ClassObject& Root(const Graph& g, const char* name) {
    const ClassObject& c = RootObject(g);
    if (c.info->name != name) Fail("the root is a " + c.info->name + ", not a " + name);
    if (!OurLibrary(c.info->library)) WrongLibrary(name, c.info->library);
    return c;
}

// The root, which must be the system list class of our record class `item`.
const ClassObject& ListRoot(const Graph& g, const char* item) {
    const ClassObject& c = RootObject(g);
    const auto library = ListItemLibrary(c.info->name, item);
    if (!library || !c.info->library.empty()) Fail("the root is a " + c.info->name + ", not a " + ListName(item));
    if (!OurLibrary(*library)) WrongLibrary(std::string("list of ") + item, *library);
    return c;
}

// Where each expected member sits in the objects of one class; the class's member set must be
// exactly the expected one. Objects that share a ClassInfo share this, so a list's items are
// checked once and then read by position.
class Members {
public:
    static constexpr size_t kMax = 5;  // the most members a record has

    Members(const ClassInfo& info, const std::vector<MemberInfo>& expected) {
        if (expected.size() > kMax) throw std::logic_error("Members: a table longer than kMax");
        if (info.members.size() != expected.size()) Fail(info.name + ": unexpected member count");
        for (size_t k = 0; k < expected.size(); ++k) at_[k] = Find(info, expected[k]);
    }
    // The value of the k-th expected member.
    const Value& operator()(const ClassObject& c, size_t k) const { return c.values[at_[k]]; }

private:
    static size_t Find(const ClassInfo& info, const MemberInfo& m) {
        for (size_t i = 0; i < info.members.size(); ++i) {
            if (info.members[i].name != m.name) continue;
            if (!SameType(info.members[i].type, m.type)) Fail(info.name + "." + m.name + ": wrong member type");
            return i;
        }
        Fail(info.name + ": member " + m.name + " is missing");
    }
    std::array<size_t, kMax> at_{};
};

std::string StringAt(const Graph& g, const Value& v) {
    if (std::holds_alternative<std::monostate>(v)) return {};  // a null string reads as empty
    const auto* s = std::get_if<StringObject>(g.Deref(v));
    if (s == nullptr) Fail("a string member refers to a non-string");
    return s->value;
}

// Member k is Mapping<T>::Members()[k].
void FromValues(const Graph& g, const ClassObject& c, const Members& m, PlayerData& r) {
    r.unlocked = std::get<bool>(m(c, 0));
    r.name = StringAt(g, m(c, 1));
}
void FromValues(const Graph& g, const ClassObject& c, const Members& m, LevelData& r) {
    r.unlocked = std::get<bool>(m(c, 0));
    r.levelWon = std::get<bool>(m(c, 1));
    r.levelName = StringAt(g, m(c, 2));
    r.levelTime = std::get<float>(m(c, 3));
    r.levelHeight = std::get<float>(m(c, 4));
}
void FromValues(const Graph&, const ClassObject& c, const Members& m, HeightRecords& r) {
    r.unlocked = std::get<bool>(m(c, 0));
    r.height = std::get<std::int32_t>(m(c, 1));
}

template <class T>
RecordList<T> DecodeList(SaveFormat::Input bytes, std::string* warning) {
    const Graph g = ReadGraph(bytes, warning);
    const char* item = Mapping<T>::kName;
    const ListClasses<T>& classes = ListClasses<T>::Get();
    const ClassObject& root = ListRoot(g, item);
    // _items, _size, _version.
    const Members list(*root.info, classes.list->members);
    const auto* array = std::get_if<ArrayObject>(g.Deref(list(root, 0)));
    if (array == nullptr) Fail("the list's item array is missing");
    if (!SameType(array->elementType, classes.element)) Fail("the item array holds another type");
    const std::int32_t size = std::get<std::int32_t>(list(root, 1));
    // The reader keeps an array's length within Int32, so the capacity below fits.
    if (size < 0 || static_cast<size_t>(size) > array->size()) Fail("the list's count exceeds its array");
    std::vector<T> records(static_cast<size_t>(size));
    // The class `layout` was made for. The formatter writes the metadata once and the other
    // items reuse it, so a list's items share one ClassInfo and this is checked once.
    const ClassInfo* checked = nullptr;
    std::optional<Members> layout;
    for (size_t i = 0; i < records.size(); ++i) {
        const auto* c = std::get_if<ClassObject>(g.Deref(array->At(i)));
        if (c == nullptr) Fail("list entry " + std::to_string(i) + " is not a record");
        if (c->info.get() != checked) {
            if (c->info->name != item || !OurLibrary(c->info->library))
                Fail("list entry " + std::to_string(i) + " is a " + c->info->name + " of library " +
                     std::string(SimpleName(c->info->library)));
            layout.emplace(*c->info, Mapping<T>::Members());
            checked = c->info.get();
        }
        FromValues(g, *c, *layout, records[i]);
    }
    return RecordList<T>::Loaded(std::move(records), static_cast<std::int32_t>(array->size()),
                                 std::get<std::int32_t>(list(root, 2)));
}

template <class R>
R DecodeChoices(const char* name, SaveFormat::Input bytes, std::string* warning) {
    const Graph g = ReadGraph(bytes, warning);
    const ClassObject& root = Root(g, name);
    const Members m(*root.info, ChoiceMembers());
    R r;
    r.currentCharacter = std::get<std::int32_t>(m(root, 0));
    r.recordHeight = std::get<std::int32_t>(m(root, 1));
    r.selectedLevel = std::get<std::int32_t>(m(root, 2));
    r.selectedBackground = std::get<std::int32_t>(m(root, 3));
    return r;
}

const std::shared_ptr<const ClassInfo>& UserDataClass() {
    static const auto info = MakeClass("UserData", ChoiceMembers());
    return info;
}
const std::shared_ptr<const ClassInfo>& MainDataClass() {
    static const auto info = MakeClass("MainData", ChoiceMembers());
    return info;
}

}  // namespace

SaveFormat::Bytes SaveFormat::Encode(const UserData& r) { return EncodeChoices(UserDataClass(), r); }
SaveFormat::Bytes SaveFormat::Encode(const MainData& r) { return EncodeChoices(MainDataClass(), r); }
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
