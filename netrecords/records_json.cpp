/*
 * Reads server bodies into a tree of Value with a recursive-descent Reader, and the three public
 * functions then pick their fields out of that tree. The Reader refuses bodies over
 * MAX_ANSWER_BYTES, nesting past MAX_DEPTH, strings over 256 characters, arrays over
 * MAX_WORLD_RECORDS items and objects over 16 names, stopping at the first fault and keeping its
 * reason. A number keeps an exact int64 only when it is whole and at most 18 digits long, and
 * integerField also demands a range. Text from the server reaches the page only through oneLine,
 * cut to 160 printable ASCII characters.
 */
#include "netrecords/records_json.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int MAX_DEPTH = 8;
constexpr size_t MAX_STRING = 256;
constexpr size_t MAX_LINE = 160;

// One struct for every kind; only the members of its kind are filled.
struct Value {
    enum Kind { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT } kind = NUL;
    double number = 0;
    bool integral = false;
    int64_t integer = 0;
    std::string text;
    std::vector<Value> items;
    std::map<std::string, Value> fields;
};

class Reader {
public:
    explicit Reader(const std::string& s) : s(s) {}

    // The whole body must be one value, with nothing but whitespace after it.
    bool document(Value& out) {
        if (s.size() > MAX_ANSWER_BYTES) return fail("the answer is too long");
        if (!value(out, 0)) return false;
        space();
        return at == s.size() || fail("text after the answer");
    }
    std::string error;

private:
    const std::string& s;
    size_t at = 0;

    bool fail(const char* why) {
        // The first reason is kept; the failures that unwind after it leave it as is.
        if (error.empty()) error = why;
        return false;
    }
    void space() {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r')) ++at;
    }
    bool literal(const char* word) {
        size_t n = 0;
        while (word[n]) ++n;
        // value() has already checked that `at` is inside the text; a word cut short or misspelt
        // fails here.
        if (s.compare(at, n, word) != 0) return fail("not JSON");
        at += n;
        return true;
    }
    bool value(Value& v, int depth) {
        // Depth starts at 0 for the top value, so a value inside nine nested containers is
        // refused.
        if (depth > MAX_DEPTH) return fail("the answer is nested too deep");
        space();
        if (at >= s.size()) return fail("the answer ends early");
        const char c = s[at];
        if (c == '{') return object(v, depth);
        if (c == '[') return array(v, depth);
        if (c == '"') {
            v.kind = Value::STRING;
            return string(v.text);
        }
        if (c == 't') { v.kind = Value::BOOL; return literal("true"); }
        if (c == 'f') { v.kind = Value::BOOL; return literal("false"); }
        if (c == 'n') { v.kind = Value::NUL; return literal("null"); }
        if (c == '-' || (c >= '0' && c <= '9')) return number(v);
        return fail("not JSON");
    }
    bool number(Value& v) {
        const size_t start = at;
        // Leading zeros and a minus are taken as they come.
        if (s[at] == '-') ++at;
        size_t digits = 0;
        while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) ++at, ++digits;
        bool fraction = false;
        // After the first '.', 'e' or 'E' any run of digits, signs and exponent letters is taken;
        // strtod then reads what it can of it.
        if (at < s.size() && (s[at] == '.' || s[at] == 'e' || s[at] == 'E')) {
            fraction = true;
            ++at;
            while (at < s.size() && (std::isdigit(static_cast<unsigned char>(s[at])) || s[at] == '+' || s[at] == '-' ||
                                     s[at] == 'e' || s[at] == 'E'))
                ++at;
        }
        // A lone "-" has no digits, and anything over 24 characters is refused.
        if (digits == 0 || at - start > 24) return fail("a bad number");
        const std::string text = s.substr(start, at - start);
        v.kind = Value::NUMBER;
        v.number = std::strtod(text.c_str(), nullptr);
        // Whole numbers of up to 18 digits are read exactly; anything else is no id or time.
        v.integral = !fraction && digits <= 18;
        if (v.integral) v.integer = std::strtoll(text.c_str(), nullptr, 10);
        return true;
    }
    bool string(std::string& out) {
        // value() and object() call this only with `at` on the quote.
        ++at;   // the opening quote
        out.clear();
        while (at < s.size() && s[at] != '"') {
            char c = s[at++];
            if (static_cast<unsigned char>(c) < 0x20) return fail("a control character in a string");
            if (c == '\\') {
                // A backslash at the very end leaves the loop and fails below as an early end.
                if (at >= s.size()) break;
                const char e = s[at++];
                switch (e) {
                // Whitespace escapes become a plain space, so no control character reaches a
                // string.
                case 'n': case 't': case 'r': case 'b': case 'f': c = ' '; break;
                case 'u':
                    if (at + 4 > s.size()) return fail("a bad escape");
                    for (int i = 0; i < 4; ++i)
                        if (!std::isxdigit(static_cast<unsigned char>(s[at + i]))) return fail("a bad escape");
                    at += 4;
                    c = '?';   // the game's fonts show ASCII only
                    break;
                case '"': case '\\': case '/': c = e; break;
                default: return fail("a bad escape");
                }
            }
            // The limit counts characters after unescaping; bytes of 0x80 and up pass through here
            // and are blanked later by oneLine.
            if (out.size() >= MAX_STRING) return fail("a string is too long");
            out += c;
        }
        if (at >= s.size()) return fail("the answer ends early");
        ++at;
        return true;
    }
    bool array(Value& v, int depth) {
        v.kind = Value::ARRAY;
        ++at;
        space();
        // An empty array is read at once.
        if (at < s.size() && s[at] == ']') return ++at, true;
        while (true) {
            // Checked before each new item, so 100 items pass and a 101st is refused; this holds
            // for every array in the answer.
            if (v.items.size() >= MAX_WORLD_RECORDS) return fail("the list is too long");
            v.items.emplace_back();
            if (!value(v.items.back(), depth + 1)) return false;
            space();
            if (at >= s.size()) return fail("the answer ends early");
            if (s[at] == ']') return ++at, true;
            if (s[at++] != ',') return fail("not JSON");
        }
    }
    bool object(Value& v, int depth) {
        v.kind = Value::OBJECT;
        ++at;
        space();
        if (at < s.size() && s[at] == '}') return ++at, true;
        while (true) {
            space();
            if (at >= s.size() || s[at] != '"') return fail("not JSON");
            std::string name;
            if (!string(name)) return false;
            space();
            if (at >= s.size() || s[at++] != ':') return fail("not JSON");
            // Once 16 names are held, any further pair is refused; a repeated name parses into its
            // existing entry rather than adding one.
            if (v.fields.size() >= 16) return fail("an object is too big");
            if (!value(v.fields[name], depth + 1)) return false;
            space();
            if (at >= s.size()) return fail("the answer ends early");
            if (s[at] == '}') return ++at, true;
            if (s[at++] != ',') return fail("not JSON");
        }
    }
};

bool integerField(const Value& object, const char* name, int64_t low, int64_t high, int64_t& out) {
    const auto f = object.fields.find(name);
    // Absent, not a number, not integral or out of range all give false, with `out` untouched.
    if (f == object.fields.end() || f->second.kind != Value::NUMBER || !f->second.integral) return false;
    if (f->second.integer < low || f->second.integer > high) return false;
    out = f->second.integer;
    return true;
}

std::string oneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (line.size() >= MAX_LINE) break;
        // Tabs, newlines and every byte outside 0x20..0x7e, UTF-8 included, become spaces.
        line += (c >= 0x20 && c < 0x7f) ? c : ' ';
    }
    return line;
}

bool readDocument(const std::string& body, Value& v, std::string& error) {
    Reader reader(body);
    if (reader.document(v)) return true;
    error = "the server's answer is not understood: " + reader.error;
    return false;
}

}  // namespace

// Both fields are required and the others are ignored; rank is capped at 1000000000, so it fits an
// int.
bool parseUploadAnswer(const std::string& body, int& rank, int64_t& id, std::string& error) {
    Value v;
    if (!readDocument(body, v, error)) return false;
    int64_t r = 0;
    if (v.kind != Value::OBJECT || !integerField(v, "rank", 1, 1000000000, r) ||
        !integerField(v, "id", 1, INT64_MAX, id)) {
        error = "the server's answer is not understood: no rank and id";
        return false;
    }
    rank = static_cast<int>(r);
    return true;
}

// Fields other than rank, player, time and id, such as the date, are ignored.
bool parseTopList(const std::string& body, std::vector<WorldRecord>& out, std::string& error) {
    out.clear();
    Value v;
    if (!readDocument(body, v, error)) return false;
    if (v.kind != Value::ARRAY) {
        error = "the server's answer is not understood: no list";
        return false;
    }
    for (const Value& item : v.items) {
        WorldRecord r;
        int64_t rank = 0, time = 0;
        const auto player = item.fields.find("player");
        if (item.kind != Value::OBJECT || !integerField(item, "rank", 1, 1000000000, rank) ||
            !integerField(item, "time", 0, INT32_MAX, time) || !integerField(item, "id", 1, INT64_MAX, r.id) ||
            player == item.fields.end() || player->second.kind != Value::STRING) {
            // One bad item clears the whole list, so the page never gets part of one.
            out.clear();
            error = "the server's answer is not understood: a bad line in the list";
            return false;
        }
        r.rank = static_cast<int>(rank);
        r.time = static_cast<int32_t>(time);
        r.player = oneLine(player->second.text);
        out.push_back(r);
    }
    return true;
}

// Returns "" for a body that does not parse or holds no string "error"; its parse fault is
// dropped.
std::string errorReason(const std::string& body) {
    Value v;
    std::string ignored;
    if (!readDocument(body, v, ignored) || v.kind != Value::OBJECT) return "";
    const auto f = v.fields.find("error");
    if (f == v.fields.end() || f->second.kind != Value::STRING) return "";
    return oneLine(f->second.text);
}
