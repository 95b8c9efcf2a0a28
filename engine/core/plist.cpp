/*
 * Converts between XML property list text and Value trees. Reading goes through parseRoot() to
 * convert(), which picks a Value by element name and recurses, with convertDict() pairing keys and
 * values; dictOf() and arrayOf() then check the type of the root. Malformed input is logged as a
 * warning with the source name and gives an empty or partial result, so the return value alone
 * does not tell a failed read from an empty list. Writing runs the other way: writeValue() appends
 * indented elements and plistText() wraps them in header and closing tag.
 */
#include "engine/core/plist.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// Deeper nesting than this is no property list we ship; refuse it instead of recursing on.
constexpr int kMaxDepth = 256;

// Joins the direct text and CDATA children, since a CDATA section splits an element's text into
// several nodes. Child elements add nothing.
std::string textOf(const pugi::xml_node& node) {
    std::string out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

bool nameIs(const pugi::xml_node& n, const char* name) { return std::strcmp(n.name(), name) == 0; }

Value convert(const pugi::xml_node& node, int depth, const std::string& source);

// Walks the children as key and value pairs, stepping over nodes that are not elements. When one
// half of a pair is missing it is logged and skipped, and the pairs after it still load.
ValueMap convertDict(const pugi::xml_node& node, int depth, const std::string& source) {
    ValueMap map;
    pugi::xml_node child = node.first_child();
    while (child) {
        if (child.type() != pugi::node_element) {
            child = child.next_sibling();
            continue;
        }
        if (!nameIs(child, "key")) {
            logLine(LogPriority::Warn, "engine", std::string("plist: <") + child.name() + "> without a key in " + source);
            child = child.next_sibling();
            continue;
        }
        std::string key = textOf(child);
        pugi::xml_node value = child.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        if (!value || nameIs(value, "key")) {
            logLine(LogPriority::Warn, "engine", "plist: key \"" + key + "\" without a value in " + source);
            // Goes on from the element found, not past it: for key A, key B, string, A is dropped
            // and B still gets the string. A null node ends the loop.
            child = value;
            continue;
        }
        // Like the usual readers, a repeated key keeps its last value.
        map[key] = convert(value, depth + 1, source);
        child = value.next_sibling();
    }
    return map;
}

// A refused or unknown element becomes a null Value that still takes its place in the parent, so
// later array elements keep their index.
Value convert(const pugi::xml_node& node, int depth, const std::string& source) {
    // The root has depth 0 and each container adds 1, so depth 256 is still converted and 257 is
    // not.
    if (depth > kMaxDepth) {
        logLine(LogPriority::Warn, "engine", "plist: nesting too deep in " + source);
        return {};
    }
    const char* name = node.name();
    if (!std::strcmp(name, "dict")) return Value(convertDict(node, depth, source));
    if (!std::strcmp(name, "array")) {
        ValueVector vec;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) vec.push_back(convert(c, depth + 1, source));
        return Value(std::move(vec));
    }
    // Dates are not parsed and data is not decoded; both stay text, and writeValue() would put
    // them out as string elements.
    if (!std::strcmp(name, "string") || !std::strcmp(name, "date") || !std::strcmp(name, "data"))
        return Value(textOf(node));
    if (!std::strcmp(name, "integer")) return Value(leadingInt(textOf(node)));
    // strtod takes the leading number, gives 0 when there is none, and expects the decimal point
    // of the current C locale.
    if (!std::strcmp(name, "real")) return Value(std::strtod(textOf(node).c_str(), nullptr));
    if (!std::strcmp(name, "true")) return Value(true);
    if (!std::strcmp(name, "false")) return Value(false);
    logLine(LogPriority::Warn, "engine", std::string("plist: unknown element <") + name + "> in " + source);
    return {};
}

// The root value of a property list text; null when it cannot be parsed.
Value parseRoot(const std::string& xml, const std::string& source) {
    // Files::readText() gives "" for a missing file and logs that itself, so no second warning
    // here.
    if (xml.empty()) return {};
    pugi::xml_document doc;
    // The extra flag keeps whitespace that is an element's only content, so a string of one space
    // survives; pugixml's default drops it.
    pugi::xml_parse_result r =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!r) {
        logLine(LogPriority::Warn, "engine",
                "plist: cannot parse " + source + ": " + r.description() + " at offset " +
                    std::to_string(static_cast<long long>(r.offset)));
        return {};
    }
    pugi::xml_node top = doc.document_element();
    // The wrapper is optional: without it the document element itself is taken as the root value.
    if (nameIs(top, "plist")) {
        top = top.first_child();
        while (top && top.type() != pugi::node_element) top = top.next_sibling();
    }
    if (!top) {
        logLine(LogPriority::Warn, "engine", "plist: no root value in " + source);
        return {};
    }
    return convert(top, 0, source);
}

ValueMap dictOf(const std::string& xml, const std::string& source) {
    Value root = parseRoot(xml, source);
    // Null means empty text or a problem already logged further down, so a type warning would only
    // mislead.
    if (root.isNull()) return {};
    if (root.type() != Value::Type::Map) {
        logLine(LogPriority::Warn, "engine", "plist: root is not a dictionary in " + source);
        return {};
    }
    return std::move(root.asMap());
}

ValueVector arrayOf(const std::string& xml, const std::string& source) {
    Value root = parseRoot(xml, source);
    if (root.isNull()) return {};
    if (root.type() != Value::Type::Vector) {
        logLine(LogPriority::Warn, "engine", "plist: root is not an array in " + source);
        return {};
    }
    return std::move(root.asVector());
}

void escapeInto(std::string& out, const std::string& text) {
    // The unsigned type matters: as negative chars, UTF-8 bytes from 0x80 up would pass the c <
    // 0x20 test and index hex out of range. This way they are copied unchanged.
    for (unsigned char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // A raw CR would come back as LF (XML line-end normalisation).
        case '\r': out += "&#13;"; break;
        default:
            if (c < 0x20 && c != '\n' && c != '\t') {
                static const char hex[] = "0123456789ABCDEF";
                out += "&#x";
                // High digit first: 0x1F gives 1 and then 15, written as 1F.
                out += hex[c >> 4];
                out += hex[c & 15];
                out += ';';
            } else {
                out += static_cast<char>(c);
            }
        }
    }
}

// Appends v as whole lines, each ending in a newline, with one tab per level; containers call it
// again with indent + 1.
void writeValue(std::string& out, const Value& v, int indent) {
    std::string pad(static_cast<std::size_t>(indent), '\t');
    auto element = [&](const char* tag, const std::string& text) {
        out += pad;
        out += '<';
        out += tag;
        out += '>';
        escapeInto(out, text);
        out += "</";
        out += tag;
        out += ">\n";
    };
    switch (v.type()) {
    // Null has no element of its own here, so it reads back as an empty string.
    case Value::Type::Null: element("string", ""); break;
    case Value::Type::Int: element("integer", v.asString()); break;
    case Value::Type::Float:
    case Value::Type::Double: element("real", v.asString()); break;
    case Value::Type::Bool: out += pad + (v.asBool() ? "<true/>\n" : "<false/>\n"); break;
    case Value::Type::String: element("string", v.asString()); break;
    case Value::Type::Vector:
        if (v.asVector().empty()) {
            out += pad + "<array/>\n";
            break;
        }
        out += pad + "<array>\n";
        for (const Value& e : v.asVector()) writeValue(out, e, indent + 1);
        out += pad + "</array>\n";
        break;
    case Value::Type::Map:
        if (v.asMap().empty()) {
            out += pad + "<dict/>\n";
            break;
        }
        out += pad + "<dict>\n";
        for (const auto& [k, e] : v.asMap()) {
            // The extra tab puts the key level with its value, which is written at indent + 1.
            out += pad + "\t<key>";
            escapeInto(out, k);
            out += "</key>\n";
            writeValue(out, e, indent + 1);
        }
        out += pad + "</dict>\n";
        break;
    case Value::Type::IntKeyMap:
        if (v.asIntKeyMap().empty()) {
            out += pad + "<dict/>\n";
            break;
        }
        out += pad + "<dict>\n";
        for (const auto& [k, e] : v.asIntKeyMap()) {
            // Integer keys become decimal text, and convertDict() keys by string, so 7 reads back
            // as "7" in an ordinary Map.
            out += pad + "\t<key>" + std::to_string(k) + "</key>\n";
            writeValue(out, e, indent + 1);
        }
        out += pad + "</dict>\n";
        break;
    }
}

}  // namespace

// The name does double duty: it finds the file and labels the warnings.
ValueMap readPlistDict(const std::string& name) { return dictOf(Files::readText(name), name); }
ValueVector readPlistArray(const std::string& name) { return arrayOf(Files::readText(name), name); }
ValueMap parsePlistDict(const std::string& xml) { return dictOf(xml, "plist text"); }
ValueVector parsePlistArray(const std::string& xml) { return arrayOf(xml, "plist text"); }

std::string plistText(const Value& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // Indent 0 puts the root level with the plist tag around it.
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

// The whole text is built in memory before writeText() is called, whose result is passed on.
bool writePlistArray(const ValueVector& array, const std::string& absolutePath) {
    return Files::writeText(absolutePath, plistText(Value(array)));
}

}  // namespace eng
