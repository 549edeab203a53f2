#include "Libs/TestLib/IndexCreator.h"

#include <algorithm>

#include "Libs/TestLib/Log.h"
#include "Libs/TestLib/Template.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

namespace Libs::TestLib::IndexCreator {

using engine::Value;

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = s.find(sep, i);
        if (j == std::string::npos) j = s.size();
        out.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

Value paramValue(const std::string& text) {
    if (auto v = Value::parse(text)) return *v;
    return text;
}

bool underDir(const std::string& path, const std::string& dir) {
    std::string d = dir;
    if (!d.empty() && d.back() != '/') d += '/';
    return path.rfind(d, 0) == 0;
}

bool skippedFolder(const std::string& path) {
    for (const auto& part : split(path, '/'))
        if (part == "." || part == ".." || part == ".hg") return true;
    return false;
}

std::string indexPath(const std::string& fileIndex) {
    return engine::system::pathForFile(fileIndex + ".json", engine::system::BaseDir::Documents);
}

}  // namespace

Value parseCheck(const std::string& suiteName, const std::string& checkName,
                 const std::vector<std::string>& annotations, const std::string& file) {
    Value c = Value::object({{"name", suiteName + "." + checkName},
                             {"func", checkName},
                             {"onlyDevice", false},
                             {"beforeOff", false},
                             {"afterOff", false},
                             {"waitEnd", false},
                             {"skip", false},
                             {"runTags", Value::object()},
                             {"beforParams", Value::array()},
                             {"afterParams", Value::array()}});
    int line = 0;
    for (const std::string& raw : annotations) {
        ++line;
        const std::string a = trim(raw);
        if (a == "onlyDevice" || a == "beforeOff" || a == "afterOff" || a == "waitEnd" || a == "skip") {
            c[a] = true;
        } else if (a.rfind("runTags:", 0) == 0) {
            for (const auto& entry : split(a.substr(8), ',')) {
                auto kv = split(entry, '=');
                if (kv.size() != 2) continue;
                c["runTags"][trim(kv[0])] = trim(kv[1]) == "true";
            }
        } else if (a.rfind("addBeforParam:", 0) == 0) {
            c["beforParams"].push(paramValue(trim(a.substr(14))));
        } else if (a.rfind("addAfterParam:", 0) == 0) {
            c["afterParams"].push(paramValue(trim(a.substr(14))));
        } else {
            Log::warning("TEST. Modifier \"" + a + "\" not recognized. " + file + " line " + std::to_string(line));
        }
    }
    return c;
}

Value create(const Options& options) {
    std::vector<const SuiteDef*> suites;
    for (const auto& dir : options.dirTests) {
        std::vector<const SuiteDef*> inDir;
        for (const auto& s : registeredSuites()) {
            if (!underDir(s.path, dir) || skippedFolder(s.path)) continue;
            std::string file = s.path.substr(s.path.rfind('/') + 1);
            if (file.rfind("Test", 0) != 0) continue;
            inDir.push_back(&s);
        }
        std::sort(inDir.begin(), inDir.end(), [](auto* a, auto* b) { return a->path < b->path; });
        suites.insert(suites.end(), inDir.begin(), inDir.end());
    }
    Value index = Value::array();
    for (const SuiteDef* s : suites) {
        std::string module = s->path;
        size_t slash = module.rfind('/'), dot = module.rfind('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) module.erase(dot);
        std::replace(module.begin(), module.end(), '/', '.');
        std::string name = module;
        name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
        Value suite = Value::object({{"module", module}, {"name", name}, {"path", s->path}, {"funcs", Value::array()}});
        if (!s->openError.empty()) {
            Log::error("TEST. Create index test." + s->openError);
        } else {
            for (const auto& check : s->checks)
                if (check.name.rfind("test", 0) == 0)
                    suite["funcs"].push(parseCheck(name, check.name, check.annotations, s->path));
        }
        index.push(suite);
    }
    engine::system::writeFileAtomic(indexPath(options.fileIndex), index.dump(2));
    return index;
}

Value load(const std::string& fileIndex) {
    auto text = engine::system::readFile(indexPath(fileIndex));
    if (!text) return Value::array();
    auto v = Value::parse(*text);
    return v && v->isArray() ? *v : Value::array();
}

}  // namespace Libs::TestLib::IndexCreator
