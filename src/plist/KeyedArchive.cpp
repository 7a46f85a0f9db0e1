/*
 * Converts between keyed-archive bytes and plain property-list values, in both directions.
 * Unarchiving parses the bytes and finds the object table and root. An Unarchiver then resolves
 * references through that table: it decodes each object by its class name and copies objects that
 * are referenced more than once. It counts the bytes it produces, so references to one object from
 * many places cannot inflate without limit. Archiving appends each value to an object table that
 * starts with "$null" at index 0, sharing strings and class entries. The table is then written as
 * a binary property list. Both directions refuse nesting past kMaxArchiveNesting levels.
 */
#include "plist/KeyedArchive.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plist/Codec.h"

namespace qv::plist {

namespace {

// unarchive accepts only this name when $archiver is present; archive writes it with
// kArchiveVersion.
constexpr std::string_view kArchiverName = "NSKeyedArchiver";
constexpr std::int64_t kArchiveVersion = 100000;
// Far deeper than any catalogue; deeper archives are refused rather than recursed into.
constexpr std::size_t kMaxArchiveNesting = 256;
// Shared objects are copied wherever they are referenced, so a small archive that references
// one large object from many places could expand far beyond its size. What the unpacked values
// take is counted in bytes (the text of strings, the bytes of data, and a value's own size for
// every value, containers included) and refused past the limit that inflation also has.
constexpr std::size_t kMaxUnarchivedBytes = 256u << 20;

// The bytes one value counts for itself: sizeof(Value) plus the length of its string text or data
// bytes. A 10-character string counts sizeof(Value) + 10. A container adds nothing for its members
// here, because each member is counted as it is decoded.
std::size_t ownBytes(const Value& v) {
    std::size_t bytes = sizeof(Value);
    if (const std::string* text = v.string()) {
        bytes += text->size();
    } else if (const Data* data = v.data()) {
        bytes += data->size();
    }
    return bytes;
}

// A reference to an archived object: a UID in binary archives, {CF$UID: n} in XML ones.
std::optional<std::uint64_t> referenceOf(const Value& v) {
    if (const Uid* uid = v.uid()) {
        return uid->value;
    }
    // The XML form counts as a reference only when the dictionary has no other entry and the
    // number is not negative. {CF$UID: 5} yields 5, while {CF$UID: -1} or a dictionary with a
    // second key yields nothing.
    const Dictionary* d = v.dict();
    if (d && d->size() == 1) {
        const Value* n = d->find("CF$UID");
        if (n && n->integer() && n->integer()->asSigned() >= 0) {
            return n->integer()->bits;
        }
    }
    return std::nullopt;
}

// How often each object is referenced: objects referenced once are moved into place, the
// others decoded once and copied wherever they are referenced.
std::vector<std::size_t> referenceCounts(const Array& objects, const Value& root) {
    // Counts are indexed by UID. References at or past the table's size are skipped here and
    // refused later by decode.
    std::vector<std::size_t> counts(objects.size(), 0);
    auto count = [&](const Value& v) {
        if (auto uid = referenceOf(v); uid && *uid < counts.size()) {
            ++counts[*uid];
        }
    };
    // The root counts as one reference, so an object that is the root and is also referenced once
    // inside the table counts as shared.
    count(root);
    // Only references held directly in an instance's members, or directly inside an array member,
    // are counted; these are the places member and decodeReferences read references from.
    for (const Value& object : objects) {
        if (const Dictionary* members = object.dict()) {
            for (const auto& member : *members) {
                count(member.value);
                if (const Array* refs = member.value.array()) {
                    std::for_each(refs->begin(), refs->end(), count);
                }
            }
        }
    }
    return counts;
}

// Decodes one archive's object table on demand. It must be built from the same objects and root it
// later decodes, because references_, state_ and shared_ are sized to that table and indexed by
// UID. produced_ keeps growing across calls, so one instance serves one unarchive.
class Unarchiver {
  public:
    Unarchiver(const Array& objects, const Value& root)
        : objects_(objects),
          references_(referenceCounts(objects, root)),
          state_(objects.size(), State::Unseen),
          shared_(objects.size()) {}

    // Entry point for every reference. A value that is neither a UID nor a one-entry CF$UID
    // dictionary is refused; otherwise the object it names is decoded at the given depth.
    Result<Value> decodeReference(const Value& reference, std::size_t depth) {
        auto uid = referenceOf(reference);
        if (!uid) {
            return Error{"the archive holds a reference that is not a UID"};
        }
        return decode(*uid, depth);
    }

  private:
    // Unseen objects get decoded. InProgress marks objects on the current chain from the root, so
    // reaching one again is a cycle. Done objects are answered from shared_.
    enum class State : std::uint8_t { Unseen, InProgress, Done };

    // A decoded object referenced more than once, with the bytes its values take.
    struct Shared {
        Value value;
        // Everything its decoding added to produced_, members included, so each copy charges the
        // full size again.
        std::size_t bytes = 0;
    };

    // The checks run in this order: UID 0 is the table's null slot, a UID past the table dangles,
    // depth past the limit is refused before any recursion, and an InProgress object means the
    // chain loops back on itself.
    Result<Value> decode(std::uint64_t uid, std::size_t depth) {
        if (uid == 0) {
            return Error{"the archive holds a null object where a value is needed"};
        }
        if (uid >= objects_.size()) {
            return Error{"the archive refers to object " + std::to_string(uid) +
                         ", which it does not hold"};
        }
        if (depth > kMaxArchiveNesting) {
            return Error{"the archive nests deeper than " + std::to_string(kMaxArchiveNesting) +
                         " levels"};
        }
        if (state_[uid] == State::InProgress) {
            return Error{"the archive refers to itself: object " + std::to_string(uid) +
                         " contains itself"};
        }
        if (state_[uid] == State::Done) {
            return copyShared(uid);
        }
        state_[uid] = State::InProgress;
        // produced_ before this object, so the difference afterwards is what its whole subtree
        // took.
        const std::size_t before = produced_;
        auto value = decodeObject(objects_[uid], depth);
        if (!value) {
            return value;
        }
        state_[uid] = State::Done;
        // The object's own bytes are counted after its members, which decodeObject counted while
        // decoding them.
        if (auto counted = count(ownBytes(*value)); !counted) {
            return Error{counted.error()};
        }
        // With fewer than two references the value is returned without keeping a copy. Otherwise
        // the value and its subtree bytes are kept, so later references copy it instead of
        // decoding it again. For example, a 1 MiB string referenced 300 times charges about 1 MiB
        // per reference and is refused once the total passes 256 MiB.
        if (references_[uid] < 2) {
            return value;
        }
        shared_[uid] = Shared{*value, produced_ - before};
        return value;
    }

    // Charges the stored subtree size again before returning a copy, since each copy takes that
    // much more memory.
    Result<Value> copyShared(std::uint64_t uid) {
        if (auto counted = count(shared_[uid].bytes); !counted) {
            return Error{counted.error()};
        }
        return shared_[uid].value;
    }

    // Adds to the running total and fails once it exceeds kMaxUnarchivedBytes. 256u << 20 shifted
    // back by 20 prints as 256 MiB.
    Status count(std::size_t bytes) {
        produced_ += bytes;
        if (produced_ > kMaxUnarchivedBytes) {
            return Error{"the archive unpacks to more than " +
                         std::to_string(kMaxUnarchivedBytes >> 20) + " MiB"};
        }
        return success();
    }

    // Scalars stored in the table are returned as they are, and dictionaries are decoded as class
    // instances. Anything else, such as a UID or an array stored directly as an object, is
    // refused.
    Result<Value> decodeObject(const Value& object, std::size_t depth) {
        switch (object.type()) {
            case Value::Type::String:
            case Value::Type::Integer:
            case Value::Type::Real:
            case Value::Type::Boolean:
            case Value::Type::Data:
            case Value::Type::Date:
                return object;
            case Value::Type::Dictionary:
                return decodeInstance(*object.dict(), depth);
            default:
                return Error{
                    "the archive holds an object that is neither a value nor a class "
                    "instance"};
        }
    }

    // The class comes from $class, a reference to a table entry that must be a dictionary holding
    // a string $classname. The class entry is read in place and never decoded, so it takes no
    // depth and no state.
    Result<std::string> classNameOf(const Dictionary& instance) {
        const Value* classRef = instance.find("$class");
        auto uid = classRef ? referenceOf(*classRef) : std::nullopt;
        if (!uid || *uid == 0 || *uid >= objects_.size()) {
            return Error{"the archive holds an object without a valid class"};
        }
        const Dictionary* cls = objects_[*uid].dict();
        const std::string* name = cls ? cls->string("$classname") : nullptr;
        if (!name) {
            return Error{"the archive holds a class entry without a class name"};
        }
        return *name;
    }

    // Decodes each reference in the array under key one level deeper, in order; the first failure
    // aborts the whole collection.
    Result<Array> decodeReferences(const Dictionary& instance, std::string_view key,
                                   std::size_t depth) {
        const Array* refs = instance.array(key);
        if (!refs) {
            return Error{"the archive holds a collection without " + std::string(key)};
        }
        Array out;
        out.reserve(refs->size());
        for (const Value& ref : *refs) {
            auto item = decodeReference(ref, depth + 1);
            if (!item) {
                return Error{item.error()};
            }
            out.push_back(std::move(*item));
        }
        return out;
    }

    // Keys and values are decoded as two parallel arrays and paired by position. A key that
    // repeats replaces the earlier value through Dictionary::set: keys [a, a] with objects [1, 2]
    // yield a: 2.
    Result<Value> decodeDictionary(const Dictionary& instance, std::size_t depth) {
        auto keys = decodeReferences(instance, "NS.keys", depth);
        if (!keys) {
            return Error{keys.error()};
        }
        auto values = decodeReferences(instance, "NS.objects", depth);
        if (!values) {
            return Error{values.error()};
        }
        if (keys->size() != values->size()) {
            return Error{"the archive holds a dictionary with more keys than values or fewer"};
        }
        Dictionary out;
        for (std::size_t i = 0; i < keys->size(); ++i) {
            // Keys are moved out of the decoded array, which is discarded afterwards.
            std::string* key = (*keys)[i].string();
            if (!key) {
                return Error{"the archive holds a dictionary key that is not a string"};
            }
            out.set(std::move(*key), std::move((*values)[i]));
        }
        return Value(std::move(out));
    }

    // A member that is either the value itself or a reference to it.
    Result<Value> member(const Dictionary& instance, std::string_view key, std::size_t depth) {
        const Value* v = instance.find(key);
        if (!v) {
            return Error{"the archive holds an object without " + std::string(key)};
        }
        // An inline value is copied as it stands; each caller checks its type.
        return referenceOf(*v) ? decodeReference(*v, depth + 1) : Result<Value>(*v);
    }

    Result<Value> decodeData(const Dictionary& instance, std::size_t depth) {
        // NS.data is read when present, otherwise NS.bytes, so an instance with neither reports
        // NS.bytes as missing.
        auto data = member(instance, instance.contains("NS.data") ? "NS.data" : "NS.bytes", depth);
        if (data && !data->data()) {
            return Error{"the archive holds data that is not data"};
        }
        return data;
    }

    Result<Value> decodeString(const Dictionary& instance, std::size_t depth) {
        auto text = member(instance, "NS.string", depth);
        if (text && !text->string()) {
            return Error{"the archive holds a string that is not a string"};
        }
        return text;
    }

    Result<Value> decodeDate(const Dictionary& instance, std::size_t depth) {
        auto time = member(instance, "NS.time", depth);
        // The type check runs only on success; a failed member passes its error through unchanged.
        if (time && !time->real() && !time->integer()) {
            return Error{"the archive holds a date without a time"};
        }
        if (!time) {
            return time;
        }
        // The time is kept as seconds since the reference date, the same field Archiver writes as
        // NS.time.
        const double seconds =
            time->real() ? *time->real() : static_cast<double>(time->integer()->asSigned());
        return Value(Date{seconds});
    }

    // Dispatches on class name. Mutable and immutable variants decode alike, and any other class
    // is refused by name.
    Result<Value> decodeInstance(const Dictionary& instance, std::size_t depth) {
        auto name = classNameOf(instance);
        if (!name) {
            return Error{name.error()};
        }
        if (*name == "NSDictionary" || *name == "NSMutableDictionary") {
            return decodeDictionary(instance, depth);
        }
        if (*name == "NSArray" || *name == "NSMutableArray") {
            auto items = decodeReferences(instance, "NS.objects", depth);
            return items ? Result<Value>(Value(std::move(*items))) : Error{items.error()};
        }
        if (*name == "NSString" || *name == "NSMutableString") {
            return decodeString(instance, depth);
        }
        if (*name == "NSData" || *name == "NSMutableData") {
            return decodeData(instance, depth);
        }
        if (*name == "NSDate") {
            return decodeDate(instance, depth);
        }
        return Error{"the archive holds an object of unknown class " + *name};
    }

    // Borrowed from unarchive, which keeps the parsed archive alive for the whole decode.
    const Array& objects_;
    std::vector<std::size_t> references_;
    std::vector<State> state_;
    std::vector<Shared> shared_;
    // The bytes the values unpacked so far take.
    std::size_t produced_ = 0;
};

// Builds an object table laid out as the platform's archiver lays it out: index 0 holds "$null",
// values are appended as they are encoded, and instances refer to their members and class by UID.
// One Archiver encodes one root, and takeObjects then hands over the table.
class Archiver {
  public:
    // Numbers and Booleans become plain table entries, strings are shared by text, and data and
    // dates become class instances. Containers recurse one level deeper. UIDs and None values
    // cannot be archived.
    Result<Uid> encode(const Value& value, std::size_t depth) {
        if (depth > kMaxArchiveNesting) {
            return Error{"the value nests deeper than " + std::to_string(kMaxArchiveNesting) +
                         " levels"};
        }
        switch (value.type()) {
            case Value::Type::String:
                return encodeString(*value.string());
            case Value::Type::Integer:
            case Value::Type::Real:
            case Value::Type::Boolean:
                return add(value);
            case Value::Type::Data:
                return addInstance(Dictionary{{"NS.data", value}},
                                   {"NSMutableData", "NSData", "NSObject"});
            case Value::Type::Date:
                return addInstance(Dictionary{{"NS.time", value.date()->secondsSinceReferenceDate}},
                                   {"NSDate", "NSObject"});
            case Value::Type::Array:
                return encodeArray(*value.array(), depth);
            case Value::Type::Dictionary:
                return encodeDictionary(*value.dict(), depth);
            case Value::Type::Uid:
            case Value::Type::None:
                break;
        }
        return Error{
            "only dictionaries, arrays, strings, numbers, Booleans, data and dates can "
            "be archived"};
    }

    // Call once, after encoding has succeeded; the table is moved out.
    Array takeObjects() { return std::move(objects_); }

  private:
    // Appends the value and returns its index as its UID; entries are never reordered.
    Uid add(Value object) {
        objects_.push_back(std::move(object));
        return Uid{objects_.size() - 1};
    }

    // Equal texts share one entry: the first call reserves the next index and appends the string,
    // and later calls return that UID. Encoding "k" twice on a fresh archiver yields UID 1 both
    // times.
    Uid encodeString(const std::string& s) {
        auto [it, inserted] = strings_.try_emplace(s, Uid{objects_.size()});
        if (inserted) {
            add(s);
        }
        return it->second;
    }

    // Keeps one class entry per most-derived name, the first in hierarchy. That entry holds the
    // name as $classname and the whole chain as $classes, and later calls for the same name reuse
    // its UID.
    Uid classUid(std::initializer_list<const char*> hierarchy) {
        const std::string name = *hierarchy.begin();
        auto it = classes_.find(name);
        if (it != classes_.end()) {
            return it->second;
        }
        Array names(hierarchy.begin(), hierarchy.end());
        const Uid uid = add(Dictionary{{"$classname", name}, {"$classes", std::move(names)}});
        classes_.emplace(name, uid);
        return uid;
    }

    // For example, the first data value on a fresh archiver becomes object 1 and its NSMutableData
    // class object 2.
    Uid addInstance(Dictionary members, std::initializer_list<const char*> hierarchy) {
        // The instance takes its place before its class is added.
        objects_.emplace_back();
        const Uid uid{objects_.size() - 1};
        members.set("$class", classUid(hierarchy));
        objects_[uid.value] = std::move(members);
        return uid;
    }

    // Encodes each value one level deeper and collects the UIDs as array members; the first
    // failure ends the encoding with its error.
    Result<Array> encodeAll(const std::vector<const Value*>& values, std::size_t depth) {
        Array refs;
        refs.reserve(values.size());
        for (const Value* v : values) {
            auto uid = encode(*v, depth + 1);
            if (!uid) {
                return Error{uid.error()};
            }
            refs.emplace_back(*uid);
        }
        return refs;
    }

    // The container takes its place before its members, its class after them, as the
    // platform's archiver numbers them.
    Result<Uid> encodeArray(const Array& array, std::size_t depth) {
        // An empty placeholder holds the array's index while its members are appended; for ["a"]
        // on a fresh archiver the array is 1, "a" is 2 and its class 3. The entry is written back
        // by index, since appending members may reallocate objects_.
        const Uid uid = add(Value());
        std::vector<const Value*> items;
        items.reserve(array.size());
        for (const Value& v : array) {
            items.push_back(&v);
        }
        auto refs = encodeAll(items, depth);
        if (!refs) {
            return Error{refs.error()};
        }
        objects_[uid.value] =
            Dictionary{{"NS.objects", std::move(*refs)},
                       {"$class", classUid({"NSMutableArray", "NSArray", "NSObject"})}};
        return uid;
    }

    Result<Uid> encodeDictionary(const Dictionary& dict, std::size_t depth) {
        // Every key string is encoded before any value, so keys take the lower indexes, and a
        // value string equal to a key reuses the key's entry. {"k": "k"} on a fresh archiver gives
        // the dictionary 1, "k" 2 and the class 3.
        const Uid uid = add(Value());
        Array keys;
        std::vector<const Value*> values;
        for (const auto& entry : dict) {
            keys.emplace_back(encodeString(entry.key));
            values.push_back(&entry.value);
        }
        auto valueRefs = encodeAll(values, depth);
        if (!valueRefs) {
            return Error{valueRefs.error()};
        }
        objects_[uid.value] =
            Dictionary{{"NS.keys", std::move(keys)},
                       {"NS.objects", std::move(*valueRefs)},
                       {"$class", classUid({"NSMutableDictionary", "NSDictionary", "NSObject"})}};
        return uid;
    }

    // Index 0 is the "$null" entry, so no encoded value gets UID 0, which decode treats as null.
    Array objects_{Value("$null")};
    // Text of each string already in the table, mapped to its UID.
    std::map<std::string, Uid> strings_;
    // Most-derived class name, mapped to the UID of its class entry.
    std::map<std::string, Uid> classes_;
};

}  // namespace

// Parses the bytes, then requires a top dictionary holding a $objects array and a $top dictionary
// with root. Decoding starts from that root at depth 0.
Result<Value> unarchive(const Data& archiveBytes) {
    auto parsed = parse(archiveBytes);
    if (!parsed) {
        return Error{"not a keyed archive: " + parsed.error()};
    }
    const Dictionary* archive = parsed->dict();
    const std::string* archiver = archive ? archive->string("$archiver") : nullptr;
    const Array* objects = archive ? archive->array("$objects") : nullptr;
    const Dictionary* top = archive ? archive->dict("$top") : nullptr;
    const Value* root = top ? top->find("root") : nullptr;
    if (!objects || !root) {
        return Error{"not a keyed archive: $objects or $top with \"root\" is missing"};
    }
    // An archive without $archiver is accepted; one whose $archiver is not a string or names
    // another archiver is refused.
    if (archive->contains("$archiver") && (!archiver || *archiver != kArchiverName)) {
        return Error{"not a keyed archive of NSKeyedArchiver"};
    }
    Unarchiver unarchiver(*objects, *root);
    return unarchiver.decodeReference(*root, 0);
}

// The root is encoded first, so a value that cannot be archived fails before anything is
// serialized. The object table is taken only after encoding, and is placed beside the header keys
// in a binary property list.
Result<Data> archive(const Value& root) {
    Archiver archiver;
    auto rootUid = archiver.encode(root, 0);
    if (!rootUid) {
        return Error{rootUid.error()};
    }
    const Dictionary archive{
        {"$archiver", std::string(kArchiverName)},
        {"$version", kArchiveVersion},
        {"$top", Dictionary{{"root", *rootUid}}},
        {"$objects", archiver.takeObjects()},
    };
    return serialize(Value(archive), Format::Binary);
}

}  // namespace qv::plist
