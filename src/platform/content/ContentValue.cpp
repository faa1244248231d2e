/*
 * Parses JSON text into a shared tree and hands out small read-only views of its nodes.
 * ContentDocument::parse has checkShape scan the raw text, then lets the library build the tree; a
 * fault found by either reaches the caller as a ContentError. The document owns the tree and a
 * ContentValue is a bare pointer into it, so a view must not outlive the last copy of its
 * document. A lookup that finds nothing returns a view with a null pointer, so lookups can be
 * chained without checks between them.
 */
#include "platform/content/ContentValue.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/content/Content.h"

namespace platform {
namespace {

using Json = nlohmann::json;
using Position = Json::object_t::const_iterator;

// A member iterator carries the object table's own iterator in its bytes.
static_assert(sizeof(Position) <= sizeof(ContentValue::MemberIterator));
static_assert(alignof(Position) <= alignof(ContentValue::MemberIterator));
// The iterator moves in and out of the raw bytes by memcpy, which is defined only for trivially
// copyable types; any other iterator must stop the build here.
static_assert(std::is_trivially_copyable_v<Position>);

// Maps the null pointer of a missing value to one shared JSON null, so the methods below never
// dereference null.
const Json& json(const void* node) {
    static const Json missing;
    return node ? *static_cast<const Json*>(node) : missing;
}

}  // namespace

bool ContentValue::isNull() const { return json(node_).is_null(); }
bool ContentValue::isBool() const { return json(node_).is_boolean(); }
bool ContentValue::isNumber() const { return json(node_).is_number(); }
// Goes by how the number is written: 3 is an integer, while 3.0 is stored as floating point and is
// not.
bool ContentValue::isInteger() const { return json(node_).is_number_integer(); }
bool ContentValue::isString() const { return json(node_).is_string(); }
bool ContentValue::isArray() const { return json(node_).is_array(); }
bool ContentValue::isObject() const { return json(node_).is_object(); }

bool ContentValue::asBool() const { return json(node_).get<bool>(); }
long long ContentValue::asInteger() const { return json(node_).get<long long>(); }
double ContentValue::asNumber() const { return json(node_).get<double>(); }
const std::string& ContentValue::asString() const { return json(node_).get_ref<const std::string&>(); }

size_t ContentValue::size() const {
    const Json& value = json(node_);
    // The library's own size() is 1 for a number or a text, so the type is tested first.
    return value.is_array() || value.is_object() ? value.size() : 0;
}

ContentValue ContentValue::operator[](size_t index) const {
    const Json& value = json(node_);
    // The library does not check the index on a const array, so the bound is tested before the
    // access.
    return value.is_array() && index < value.size() ? ContentValue(&value[index]) : ContentValue();
}

bool ContentValue::contains(std::string_view key) const {
    const Json& value = json(node_);
    return value.is_object() && value.contains(key);
}

// A key written with null and an absent key both read as null here; contains() tells them apart.
ContentValue ContentValue::operator[](std::string_view key) const {
    const Json& value = json(node_);
    if (!value.is_object()) return ContentValue();
    const auto it = value.find(key);
    return it == value.end() ? ContentValue() : ContentValue(&*it);
}

ContentMember ContentValue::MemberIterator::operator*() const {
    Position at;
    std::memcpy(&at, at_, sizeof at);
    return {at->first, ContentValue(&at->second)};
}

ContentValue::MemberIterator& ContentValue::MemberIterator::operator++() {
    Position at;
    std::memcpy(&at, at_, sizeof at);
    ++at;
    std::memcpy(at_, &at, sizeof at);
    return *this;
}

bool ContentValue::MemberIterator::operator==(const MemberIterator& other) const {
    Position at, otherAt;
    std::memcpy(&at, at_, sizeof at);
    std::memcpy(&otherAt, other.at_, sizeof otherAt);
    return at == otherAt;
}

ContentValue::Members ContentValue::members() const {
    Members range;
    const auto* table = json(node_).get_ptr<const Json::object_t*>();
    // Iterators of no table compare equal, which makes the range empty.
    const Position first = table ? table->begin() : Position();
    const Position last = table ? table->end() : Position();
    std::memcpy(range.first.at_, &first, sizeof first);
    std::memcpy(range.last.at_, &last, sizeof last);
    return range;
}

const char* ContentValue::typeName() const {
    const Json& value = json(node_);
    if (value.is_null()) return "null";
    if (value.is_boolean()) return "true or false";
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a text";
    if (value.is_array()) return "a list";
    return "an object";
}

namespace {

// Deeper than any file we write by far; every reader of the tree recurses, so a file nested
// beyond it would end in a stack overflow instead of an error.
constexpr size_t kDeepestNesting = 256;

// One open list or object on the way to the current value, for the JSON pointer of an error.
struct Level {
    bool list = false;
    size_t index = 0;
    std::string key;
    // True after an opening brace or a comma, false after a colon, so that a text value does not
    // overwrite the key it belongs to.
    bool expectKey = true;
};

// Joins the first count levels into a JSON pointer, escaping ~ and / in keys as the pointer syntax
// asks: the third element of a list under the key "a/b" gives /a~1b/2.
std::string pointerOf(const std::vector<Level>& levels, size_t count) {
    std::string pointer;
    for (size_t i = 0; i < count; ++i) {
        pointer += '/';
        if (levels[i].list) {
            pointer += std::to_string(levels[i].index);
            continue;
        }
        for (const char c : levels[i].key) {
            if (c == '~') pointer += "~0";
            else if (c == '/') pointer += "~1";
            else pointer += c;
        }
    }
    return pointer;
}

// Walks the text once before the library does, for the two faults the library reports without
// saying where (or by crashing): nesting too deep for the readers, and numbers no double holds.
// Anything else that is malformed is left to the library's own message.
void checkShape(std::string_view text, const std::string& file) {
    std::vector<Level> levels;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '{':
            case '[':
                levels.push_back({c == '[', 0, {}, true});
                if (levels.size() > kDeepestNesting) {
                    // The level just opened is left out, because the levels before it already give
                    // its place in its parent.
                    throw ContentError(file, pointerOf(levels, levels.size() - 1),
                                       "nested deeper than " + std::to_string(kDeepestNesting) + " levels");
                }
                break;
            case '}':
            case ']':
                if (!levels.empty()) levels.pop_back();
                break;
            case ',':
                if (!levels.empty()) {
                    if (levels.back().list) ++levels.back().index;
                    else levels.back().expectKey = true;
                }
                break;
            case ':':
                if (!levels.empty()) levels.back().expectKey = false;
                break;
            case '"': {
                std::string raw;
                // Texts are passed over whole, so brackets, commas and digits inside them do not
                // count. The character after a backslash is taken as it is, so an escaped quote
                // does not end the text.
                for (++i; i < text.size() && text[i] != '"'; ++i) {
                    if (text[i] == '\\' && i + 1 < text.size()) ++i;
                    raw += text[i];
                }
                if (!levels.empty() && !levels.back().list && levels.back().expectKey) levels.back().key = std::move(raw);
                break;
            }
            default:
                if (c == '-' || (c >= '0' && c <= '9')) {
                    // strchr also finds the terminating zero of its list, hence the separate test
                    // for a zero byte. 1e999 becomes infinity in strtod and is refused below; a
                    // malformed run such as 1-2 reads as a finite 1 and is left to the library.
                    size_t end = i;
                    while (end < text.size() && std::strchr("+-.eE0123456789", text[end]) && text[end] != '\0') ++end;
                    const std::string number(text.substr(i, end - i));
                    const double value = std::strtod(number.c_str(), nullptr);
                    if (!std::isfinite(value)) {
                        throw ContentError(file, pointerOf(levels, levels.size()),
                                           "the number " + number + " is too large for any number the game reads");
                    }
                    i = end - 1;
                }
                break;
        }
    }
}

}  // namespace

ContentDocument ContentDocument::parse(std::string_view text, const std::string& file) {
    checkShape(text, file);
    ContentDocument document;
    try {
        // The pointer to const void keeps the deleter made here for the Json type, so the header
        // can own the tree without naming the library.
        document.tree_ = std::make_shared<const Json>(Json::parse(text));
    } catch (const Json::exception& e) {
        // The library's message already says where: "at line 3, column 7".
        throw ContentError(file, "", std::string("not valid JSON: ") + e.what());
    }
    return document;
}

ContentValue ContentDocument::root() const { return ContentValue(tree_.get()); }

std::string jsonObjectOfTexts(std::initializer_list<std::pair<std::string_view, std::string_view>> members) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, text] : members) object[std::string(key)] = std::string(text);
    // Indent -1 keeps the object on one line; without the replace handler, dump throws on bytes
    // that are not UTF-8.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace platform
