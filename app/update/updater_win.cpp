/*
 * Carries out the update commands: version checks for the program and for the display's firmware,
 * and the installs that follow them. A check fetches the server's version text, stores an accepted
 * one under versionsLock_ and posts WM_UPDATE_RESULT to the main window. An install reads that
 * stored version back, so a check must come first. It downloads the package, checks its signature
 * when a key is set, unpacks it, starts the installer and posts WM_UPDATE_STARTED. StopTransfers
 * stops the download fetcher and whichever check fetcher is registered at that moment, both under
 * fetchersLock_.
 */
#include "update/updater_win.h"

#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "base/product.h"
#include "base/utf8_text.h"
#include "base/win/handles.h"
#include "log/program_log_win.h"
#include "pipeline/hid_device.h"
#include "update/package_signature_win.h"
#include "update/staging_folder_win.h"
#include "update/update_folders_win.h"
#include "update/version_text.h"
#include "update/zip/extract_zip.h"
#include "update/zip/zip_file_layer.h"

namespace Thermolyx {

namespace {

// The installer, opened for reading with no write or delete sharing, so that nobody
// can change or replace it until it has started. Only a plain file will do.
Base::UniqueFileHandle HoldInstaller(const std::wstring& path) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target, so the attribute
    // test below sees it and refuses it.
    Base::UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information = {};
    // A failed open, a failed query, a directory or a reparse point each give an empty handle,
    // which Install treats as no installer.
    if (!file || !::GetFileInformationByHandle(file.Get(), &information) ||
        (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return {};
    }
    return file;
}

// Names a fetch result for log lines; any code other than the three named ones reads as failed.
const char* FetchResultText(int result) {
    switch (result) {
        case HttpFetcher::kDone:
            return "done";
        case HttpFetcher::kStopped:
            return "stopped";
        case HttpFetcher::kNoInternet:
            return "no internet handle";
        default:
            return "failed";
    }
}

const char* TargetName(UpdateTarget target) { return target == UpdateTarget::Software ? "software" : "firmware"; }

// The check's line when the "version" file gave nothing usable.
void LogUnusableVersion(const char* what, const std::wstring& baseUrl, const FetchedText& fetched) {
    // For a stopped fetch the line ends in "not fetched (stopped)".
    std::string line = std::string(what) + " check: " + Base::EncodeUtf8(VersionUrl(baseUrl));
    if (fetched.result != HttpFetcher::kDone) {
        line += std::string(" not fetched (") + FetchResultText(fetched.result) + ")";
    } else {
        // The text itself may be anything (an error page): only its length goes into the log.
        line += " gave no version (" + std::to_string(fetched.text.size()) + " characters)";
    }
    LogLine(line);
}

}  // namespace

Updater::Updater(HWND mainWindow) : Updater(mainWindow, BuiltInUpdateSources(), GetStagingRoot()) {}

Updater::Updater(HWND mainWindow, UpdateSources sources, std::wstring stagingRoot)
    : mainWindow_(mainWindow),
      sources_(std::move(sources)),
      stagingRoot_(std::move(stagingRoot)),
      downloadFetcher_(sources_.limits) {}

// True only when an install started its installer; checks and unknown commands give false.
bool Updater::RunUpdateCommand(WorkerCommand command) {
    switch (command) {
        case kCommandCheckSoftwareAnswering:
            CheckSoftwareUpdate(true);
            return false;
        case kCommandCheckFirmwareAnswering:
            CheckFirmwareUpdate(true);
            return false;
        case kCommandCheckSoftwareQuiet:
            CheckSoftwareUpdate(false);
            return false;
        case kCommandCheckFirmwareQuiet:
            CheckFirmwareUpdate(false);
            return false;
        case kCommandInstallSoftware:
            return InstallSoftwareUpdate();
        case kCommandInstallFirmware:
            return InstallFirmwareUpdate();
        default:
            return false;
    }
}

void Updater::StopTransfers() {
    std::lock_guard guard(fetchersLock_);
    // Remembered so that a check registering its fetcher after this stops that fetcher at once.
    stopped_ = true;
    // HttpFetcher never clears its stopped flag, so every later download or signature fetch
    // returns kStopped.
    downloadFetcher_.Stop();
    if (checkFetcher_ != nullptr) {
        checkFetcher_->Stop();
    }
}

FetchedText Updater::FetchVersionText(const std::wstring& baseUrl) {
    // One fetcher per check, on the stack; its address is published under fetchersLock_ so
    // StopTransfers can reach it, and withdrawn before it goes out of scope.
    HttpFetcher fetcher(sources_.limits);
    {
        std::lock_guard guard(fetchersLock_);
        if (stopped_) {
            // Stopped before it starts, FetchText returns kStopped without opening a connection.
            fetcher.Stop();
        }
        checkFetcher_ = &fetcher;
    }
    FetchedText fetched;
    fetched.result = fetcher.FetchText(VersionUrl(baseUrl), fetched.text);  // a failure leaves the text empty
    std::lock_guard guard(fetchersLock_);
    checkFetcher_ = nullptr;
    return fetched;
}

void Updater::CheckSoftwareUpdate(bool answering) {
    const FetchedText fetched = FetchVersionText(sources_.softwareBaseUrl);
    const std::wstring& text = fetched.text;
    // A refused text leaves the stored software version as it was, so an earlier accepted one can
    // still be installed.
    if (!IsAcceptedSoftwareVersion(text)) {
        LogUnusableVersion("software", sources_.softwareBaseUrl, fetched);
        return;
    }
    StoreVersion(serverSoftwareVersion_, text);
    // The server text counts as newer when CompareVersions, given this program's version first,
    // returns 1 or more.
    const bool newer = CompareVersions(Base::kProductVersion, text) >= 1;
    LogLine("software check: server has " + Base::EncodeUtf8(text) + ", this is " +
            Base::EncodeUtf8(Base::kProductVersion) + (newer ? ": newer" : ": not newer"));
    // An answering check always posts, so the user is told even "latest"; a quiet check posts only
    // when the server is newer.
    if (answering || newer) {
        PostResult(kUpdateResultSoftware, newer);
    }
}

void Updater::CheckFirmwareUpdate(bool answering) {
    // Cleared first, unlike the software version: a failed firmware check leaves nothing for
    // InstallFirmwareUpdate, which then stops.
    StoreVersion(serverFirmwareVersion_, L"");
    const FetchedText fetched = FetchVersionText(sources_.firmwareBaseUrl);
    const std::wstring& text = fetched.text;
    if (!IsAcceptedFirmwareVersion(text)) {
        LogUnusableVersion("firmware", sources_.firmwareBaseUrl, fetched);
        return;
    }
    StoreVersion(serverFirmwareVersion_, text);
    std::int32_t version = -1;
    HidDevice::Instance().ReadFirmwareVersion(version);  // no display leaves -1: never newer
    const bool newer = IsFirmwareNewer(text, version);
    char display[32] = "no display answered";
    if (version >= 0) {
        // A version of 0x105 logs "display has 105"; 32 bytes hold this text for any 32-bit value.
        std::snprintf(display, sizeof(display), "display has %x", static_cast<unsigned>(version));
    }
    LogLine("firmware check: server has " + Base::EncodeUtf8(text) + ", " + display +
            (newer ? ": newer" : ": not newer"));
    if (answering || newer) {
        PostResult(kUpdateResultFirmware, newer);
    }
}

bool Updater::InstallSoftwareUpdate() {
    return Install(UpdateTarget::Software, sources_.softwareBaseUrl, ServerSoftwareVersion());
}

bool Updater::InstallFirmwareUpdate() {
    return Install(UpdateTarget::Firmware, sources_.firmwareBaseUrl, ServerFirmwareVersion());
}

// A copy taken under versionsLock_, the lock that StoreVersion writes under.
std::wstring Updater::ServerSoftwareVersion() const {
    std::lock_guard guard(versionsLock_);
    return serverSoftwareVersion_;
}

std::wstring Updater::ServerFirmwareVersion() const {
    std::lock_guard guard(versionsLock_);
    return serverFirmwareVersion_;
}

// One chain: each step must succeed before the next runs, and whatever is checked
// stays open until it is used, so nothing can be swapped in between. Every stop is
// logged with its reason.
bool Updater::Install(UpdateTarget target, const std::wstring& baseUrl, const std::wstring& serverVersion) {
    // Every log line of this install starts with, for example, "software install".
    const std::string what = std::string(TargetName(target)) + " install";
    const auto stop = [&](const std::string& reason) {
        LogLine(what + " stopped: " + reason);
        return false;
    };
    const auto fail = [&](const std::string& step, DWORD error) {
        LogFailure(what + " stopped: " + step, error);
        return false;
    };
    // Empty when no check has stored an accepted version, or after a firmware check that failed.
    if (serverVersion.empty()) {
        return stop("no accepted version to fetch");
    }
    // A folder of this install's own, where no ordinary user can change anything.
    const std::wstring folder = PrepareInstallFolder(stagingRoot_);
    if (folder.empty()) {
        return fail("no staging folder in " + Base::EncodeUtf8(stagingRoot_), ::GetLastError());
    }
    // The package and installer paths land in that folder; the URLs come from baseUrl and the
    // version.
    const UpdateFiles files = MakeUpdateFiles(target, serverVersion, baseUrl, folder);
    LogLine(what + ": fetching " + Base::EncodeUtf8(files.downloadUrl));
    std::string signature;
    // The signature is fetched before the package, and only when a publisher key is set; without
    // one, no signature is checked.
    if (sources_.publisherKey) {
        const int fetched = downloadFetcher_.FetchBytes(files.signatureUrl, signature);
        if (fetched != HttpFetcher::kDone) {
            return stop("signature " + Base::EncodeUtf8(files.signatureUrl) + " " + FetchResultText(fetched));
        }
    }
    // Progress is posted to the main window while the package is written to the staging folder.
    const int downloaded = downloadFetcher_.FetchToFile(files.downloadUrl, files.packagePath, mainWindow_);
    if (downloaded != HttpFetcher::kDone) {
        return stop(std::string("download ") + FetchResultText(downloaded));
    }
    std::unique_ptr<ArchiveFile> package = ArchiveFile::Open(files.packagePath);  // shared for reading only
    if (!package) {
        return fail("package not opened", ::GetLastError());
    }
    // The fetch caps the bytes it writes; this checks the opened file against the same cap.
    if (package->Size() > sources_.limits.fileBytes) {
        return stop("package of " + std::to_string(package->Size()) + " bytes is too large");
    }
    if (sources_.publisherKey && !IsSignedByPublisher(*package, signature, *sources_.publisherKey)) {
        return stop("package not signed by the publisher");
    }
    // Unpacks into the same folder, so the installer is looked for at the package's top level.
    if (!ExtractEveryEntry(std::move(package), folder)) {
        return stop("package not unpacked");
    }
    // A package that cannot be deleted stops the install before anything is started.
    if (!::DeleteFileW(files.packagePath.c_str())) {
        return fail("package not deleted after unpacking", ::GetLastError());
    }
    // Held open until this function returns, past ShellExecuteW, so the file stays unchanged until
    // the installer has started.
    const Base::UniqueFileHandle installer = HoldInstaller(files.installerPath);
    if (!installer) {
        // A package without its installer at the top: the program stays.
        return fail("no installer " + Base::EncodeUtf8(files.installerPath), ::GetLastError());
    }
    // From its own folder, which stays while it runs; the next install removes it.
    const auto started = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", files.installerPath.c_str(),
                       files.installerArguments.empty() ? nullptr : files.installerArguments.c_str(), folder.c_str(),
                       SW_SHOWNORMAL));
    // ShellExecuteW reports success with a value above 32; lower values are error codes.
    if (started <= 32) {
        return fail("installer not started", ::GetLastError());  // nothing runs in our place, so the program stays
    }
    LogLine(what + ": started " + Base::EncodeUtf8(files.installerPath));
    // The window's thread ends the program: static objects must not be destroyed here
    // while that thread may still paint.
    ::PostMessageW(mainWindow_, WM_UPDATE_STARTED,
                   target == UpdateTarget::Software ? kUpdateResultSoftware : kUpdateResultFirmware, 0);
    return true;
}

// lParam is 1 when the server is newer and 0 otherwise, which PromptForUpdateResult reads as its
// newer argument.
void Updater::PostResult(WPARAM what, bool newer) const {
    ::PostMessageW(mainWindow_, WM_UPDATE_RESULT, what, newer ? 1 : 0);
}

void Updater::StoreVersion(std::wstring& version, const std::wstring& text) {
    std::lock_guard guard(versionsLock_);
    version = text;
}

}  // namespace Thermolyx
