#pragma once
// A read-only view of one value of a parsed content file, and the parsed file that owns the
// values. Field readers are compiled into every class that describes itself; they see content
// through this view alone, so that the JSON library stays inside this room's sources and out of
// every file that includes a field table.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

struct ContentMember;

class ContentValue {
public:
    // A value that is not there: reads as null, with no elements and no members.
    ContentValue() = default;

    bool isNull() const;
    bool isBool() const;
    bool isNumber() const;
    bool isInteger() const;
    bool isString() const;
    bool isArray() const;
    bool isObject() const;

    // Each only for a value of its type.
    bool asBool() const;
    long long asInteger() const;
    double asNumber() const;
    const std::string& asString() const;

    // The elements of a list or the members of an object; 0 for anything else.
    size_t size() const;
    ContentValue operator[](size_t index) const;
    bool contains(std::string_view key) const;
    // A key the object does not have gives a value that is not there.
    ContentValue operator[](std::string_view key) const;

    // The members of an object in key order; none for anything else.
    //   for (const ContentMember& member : value.members()) ...
    class MemberIterator {
    public:
        ContentMember operator*() const;
        MemberIterator& operator++();
        bool operator==(const MemberIterator& other) const;

    private:
        friend class ContentValue;
        // A position in the object's table, kept as raw bytes so that this header does not
        // name the library's types.
        alignas(void*) unsigned char at_[sizeof(void*)] = {};
    };
    struct Members {
        MemberIterator first, last;
        MemberIterator begin() const { return first; }
        MemberIterator end() const { return last; }
    };
    Members members() const;

    // What the value is, in the words errors use: "a number", "a list", ...
    const char* typeName() const;

private:
    friend class ContentDocument;
    explicit ContentValue(const void* node) : node_(node) {}
    const void* node_ = nullptr;
};

// One key and value of an object.
struct ContentMember {
    const std::string& key;
    ContentValue value;
};

// A parsed JSON text. Copies share it, and the values viewed in it live as long as any copy.
class ContentDocument {
public:
    // Throws ContentError naming `file` when the text is not valid JSON.
    static ContentDocument parse(std::string_view text, const std::string& file);
    // Not there until something is parsed into it.
    ContentValue root() const;

private:
    std::shared_ptr<const void> tree_;
};

// A one-line JSON object of text members in the given order, for files other programs read.
// Bytes that are not UTF-8 become U+FFFD, so that one odd text does not spoil the line.
std::string jsonObjectOfTexts(std::initializer_list<std::pair<std::string_view, std::string_view>> members);

}  // namespace platform
