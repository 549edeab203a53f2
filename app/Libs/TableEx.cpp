#include "Libs/TableEx.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace TableEx {
namespace {

// A text of digits only, without a leading zero, read as a position.
std::optional<size_t> positionKey(const std::string& key) {
    if (key.empty() || key.size() > 9 || key[0] == '0') return std::nullopt;
    size_t n = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<size_t>(c - '0');
    }
    return n;
}

std::string identity(const Value& v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "table: %p", static_cast<const void*>(&v));
    return buf;
}

std::string plain(const Value& v) { return v.isText() ? "\"" + v.asText() + "\"" : v.toString(); }

void dump(std::ostream& out, const Value& table, const std::string& indent, std::set<const Value*>& seen) {
    seen.insert(&table);
    out << identity(table) << " {\n";
    auto entry = [&](const std::string& key, const Value& v) {
        std::string head = "[" + key + "] => ";
        out << indent << "  " << head;
        if (v.isArray() || v.isObject()) {
            if (seen.count(&v))
                out << "*" << identity(v) << "\n";
            else
                dump(out, v, indent + std::string(key.size() + 8, ' '), seen);
        } else {
            out << plain(v) << "\n";
        }
    };
    if (table.isArray()) {
        const auto& a = table.asArray();
        for (size_t i = 0; i < a.size(); ++i) entry(std::to_string(i + 1), a[i]);
    } else {
        for (const auto& [k, v] : table.asObject()) entry(k, v);
    }
    out << indent << "}\n";
}

}  // namespace

Value shallow_copy(const Value& table) { return table; }

Value deepcopy(const Value& value) {
    // Values own their contents, so a copy shares nothing with the original.
    return value;
}

size_t getCountItems(const Value& table) { return table.size(); }

Value indexOf(const Value& table, const Value& value) {
    Value found;
    if (table.isArray()) {
        const auto& a = table.asArray();
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] == value) found = static_cast<int64_t>(i);
    } else {
        for (const auto& [k, v] : table.asObject())
            if (v == value) found = k;
    }
    return found;
}

bool isExistByValue(const Value& table, const Value& value) { return !indexOf(table, value).isNull(); }

Value removeByValue(Value& table, const Value& value) {
    if (table.isArray()) {
        for (auto& v : table.mutArray())
            if (v == value) v = Value();
    } else if (table.isObject()) {
        auto& o = table.mutObject();
        for (auto it = o.begin(); it != o.end();) {
            if (it->second == value)
                it = o.erase(it);
            else
                ++it;
        }
    }
    return fixIndexTable(table);
}

Value fixIndexTable(const Value& table) {
    if (!table.isObject() || table.size() == 0) return table;
    size_t top = 0;
    for (const auto& [k, v] : table.asObject()) {
        auto pos = positionKey(k);
        if (!pos) return table;
        top = std::max(top, *pos);
    }
    // Sparse keys far apart would make a huge list; keep such a record as it is.
    if (top > table.size() * 2 + 16) return table;
    engine::Array list(top);
    for (const auto& [k, v] : table.asObject()) list[*positionKey(k) - 1] = v;
    return Value(std::move(list));
}

Value converValuesToKeys(const Value& list, const Value& value) {
    Value out = Value::object();
    for (const auto& v : list.asArray()) out[v.toString()] = value;
    return out;
}

Value reverseTable(const Value& list) {
    engine::Array a(list.asArray().rbegin(), list.asArray().rend());
    return Value(std::move(a));
}

std::optional<Value> getTableFromJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buf;
    buf << in.rdbuf();
    auto parsed = Value::parse(buf.str());
    if (!parsed) return std::nullopt;
    return fixIndexTable(*parsed);
}

std::string printToString(const Value& value) {
    std::ostringstream out;
    if (value.isArray() || value.isObject()) {
        std::set<const Value*> seen;
        dump(out, value, "", seen);
        out << "\n";
    } else {
        out << "  " << plain(value) << "\n";
    }
    return out.str();
}

void print(const Value& value) { std::cout << printToString(value); }

}  // namespace TableEx
