#pragma once
// One safe unit that gets a puzzle onto the device and off it again: opening a
// downloaded puzzle on the grid scene, downloading its whole issue's archive,
// unpacking it into the folder, and deleting a puzzle's files. The
// feed and the issue screens call it; what the player sees goes to the
// caller's View.
//
// Safety: the archive is written under a plain temporary name; before any
// write every entry must lie in the folder (the first segment of its
// puzzles' path, confined to the documents folder) and the whole archive
// within the engine's unpacking limits, else nothing is written; the players' "save_v2"
// and "save" are never taken from an archive; the catalogue rows change only
// after a whole extraction, also one that ends after the window closed.
// A download's progress, failure and completion reach only the window it
// opened; once that window is closed or another download starts, they reach
// none (the rows still change).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Presenter/Home/AdapterScanwordItem.h"

namespace SeriesDownload {

inline constexpr const char* kGridScene = "View.Scanword.SceneGrid";
inline constexpr const char* kUnpackMessage = "Распаковка Архива";
inline constexpr const char* kVanishedText =
    "Этот сканворд исчез в неизвестном направление, но у нас много других. Попробуйте загрузить другой.";

// What the caller shows; any member may be empty.
// Removes what a killed download or unpack left (partial downloads, an
// issue's files that never took their places); the app runs it at start,
// before anything downloads.
void removeLeftovers();

struct View {
    std::function<void()> startDownloadProgress;
    std::function<void()> showDownloadProgressError;
    std::function<void(double fraction)> setDownloadProgress;
    std::function<void()> setDownloadPorgressComplete;
    std::function<void()> showErrorUnzip;
    std::function<void(int64_t seriesId, bool flag)> setSeriesIsDownload;
    std::function<void(int64_t id)> deleteScanword;
    std::function<void(const std::string& text)> showAlert;
};

// Each ask goes to the screen view() answers at the time, none when it answers nothing.
template <class GetView>
View viewOf(GetView view) {
    View v;
    v.startDownloadProgress = [view] { if (auto w = view()) w->startDownloadProgress(); };
    v.showDownloadProgressError = [view] { if (auto w = view()) w->showDownloadProgressError(); };
    v.setDownloadProgress = [view](double f) { if (auto w = view()) w->setDownloadProgress(f); };
    v.setDownloadPorgressComplete = [view] { if (auto w = view()) w->setDownloadPorgressComplete(); };
    v.showErrorUnzip = [view] { if (auto w = view()) w->showErrorUnzip(); };
    v.setSeriesIsDownload = [view](int64_t id, bool flag) { if (auto w = view()) w->setSeriesIsDownload(id, flag); };
    v.deleteScanword = [view](int64_t id) { if (auto w = view()) w->deleteScanword(id); };
    v.showAlert = [view](const std::string& text) { if (auto w = view()) w->showAlert(text); };
    return v;
}

class Unit {
public:
    explicit Unit(View view);
    ~Unit();
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    // Behind the wait overlay: marks a never-opened puzzle opened, then goes to
    // the grid scene with {scanword_id, pathToScanword}.
    static void open(const Presenter::Home::ScanwordItemPtr& item);
    // Downloads and unpacks the puzzle's issue (the window opens at 0).
    void download(const Presenter::Home::ScanwordItemPtr& item);
    // Starts the download of the same issue again, cancelling any running one.
    void retry();
    // Cancels a running transfer; an unpack already under way still finishes,
    // changing the rows but telling no window.
    void stop();
    // Deletes the files of a downloaded puzzle (its folder stays) and marks it deleted.
    void remove(const Presenter::Home::ScanwordItemPtr& item);

    bool isDownloading() const;
    bool isUnpacking() const;
    // The temporary archive name for an issue's source.
    static std::string archiveName(const std::string& source, int64_t seriesId);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace SeriesDownload
