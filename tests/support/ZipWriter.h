#pragma once
// The tests' one zip writer: archives built with libzip, names stored exactly
// as given (so hostile names reach the reader unchanged), symlink entries
// marked in their Unix attributes, optionally stored without compression.
#include <sys/stat.h>
#include <zip.h>

#include <string>
#include <vector>

namespace testzip {

struct Entry {
    enum Kind { File, Dir, Symlink };
    std::string name;
    std::string data;  // file bytes, or a symlink's target
    Kind kind = File;
};

// Answers "" on success, else libzip's reason.
inline std::string write(const std::string& path, const std::vector<Entry>& entries, bool store = false) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return "cannot create " + path;
    for (const auto& e : entries) {
        zip_int64_t idx;
        if (e.kind == Entry::Dir) {
            idx = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
            idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        if (idx < 0) {
            std::string why = e.name + ": " + zip_strerror(za);
            zip_discard(za);
            return why;
        }
        if (store) zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
        if (e.kind == Entry::Symlink)
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    if (zip_close(za) != 0) return "cannot close " + path;
    return "";
}

}  // namespace testzip
