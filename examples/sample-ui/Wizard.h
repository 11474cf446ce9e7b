#pragma once
// The setup wizard: one window whose page changes, filled from the live
// installation through the kit. At full UI it offers the pages of the path
// the installation is on (install, upgrade, or maintenance: change, repair,
// remove); at reduced UI only progress and the installer's questions; at
// basic UI, where no requests are served, a small progress window. It is also the kit's Handler: with a
// WindowThreadDispatcher every installer call runs on the window's thread,
// so the callbacks update the pages directly.

#include "Activation.h"
#include "Branding.h"
#include "FeatureList.h"
#include "ProgressMeter.h"
#include "Strings.h"
#include "TextTable.h"
#include "WizardLog.h"

#include "uikit/UIKit.h"

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace wizard {

enum class Page { Welcome, License, Maintenance, Folder, Features, Disk, Ready, Progress, Finish, Count };

class Wizard final : public uikit::Handler {
public:
    explicit Wizard(HINSTANCE instance);
    ~Wizard() override;
    Wizard(const Wizard&) = delete;
    Wizard& operator=(const Wizard&) = delete;

    // Makes the (still hidden) window; false when Windows refuses.
    bool Create();
    // The session whose requests the pages read; set before pumping.
    void Attach(uikit::Session& session) noexcept { session_ = &session; }
    // Pumps the window's messages until the user has closed the wizard and the
    // installer is done with it; the program's exit code.
    int Run(HANDLE endEvent);

    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall& call) override;
    uikit::Answer OnMessage(const uikit::Message& message) override;
    std::uint32_t OnShutdown() override;
    void OnEnded(const std::optional<uikit::Error>& reason) override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    HWND Add(std::optional<Page> page, const wchar_t* className, const wchar_t* text, DWORD style, int id, int x,
             int y, int width, int height);
    void Layout();
    void PumpWaiting();

    void Start();
    void ReadPath();
    void StartCompact();
    void Resize(int clientHeight);  // in dialog units, centred on the screen
    std::vector<Page> Flow() const;
    text::PathTexts Texts() const { return texts_.Path(static_cast<std::size_t>(path_)); }
    // The text shown for one of Strings.h's: the package's, else the built-in one.
    const wchar_t* T(const wchar_t* builtIn) const { return texts_(builtIn); }
    void LoadBranding();
    void ApplyTexts();
    void ShowLicense(const License& license);
    void LoadPictures();
    void PlaceHeading(Page page);
    bool PageOn(const wchar_t* property);
    bool Changing() const { return path_ == Path::Change; }
    void Show(Page page);
    void OnNext();
    void OnBack();
    void OnCancel();
    bool ApplyFolder();
    void Browse();
    void FillFeatures();
    void ShowFeatureInfo();
    std::wstring StateText(std::size_t index) const;
    std::wstring FeatureLabel(std::size_t index) const;
    void ToggleFeature();
    void RevertFeatureChanges();
    void FillDisk();
    void FillReady();
    void StartInstall();
    void UpdateProgress();
    void ShowFinish(const wchar_t* title, const std::wstring& text);
    void ShowResult();
    void Close();
    std::wstring ProductOrDefault() const;
    HWND Item(int id) const { return GetDlgItem(window_, id); }
    void SetText(int id, const std::wstring& text) const { SetWindowTextW(Item(id), text.c_str()); }

    HINSTANCE instance_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    HFONT titleFont_ = nullptr;
    std::array<std::vector<HWND>, static_cast<std::size_t>(Page::Count)> pages_;
    Page page_ = Page::Welcome;

    uikit::Session* session_ = nullptr;
    std::optional<uikit::RequestClient> requests_;
    uikit::InstallHandle install_;
    uikit::DatabaseHandle database_;
    std::wstring productName_, version_, manufacturer_;
    std::wstring folderProperty_, folder_;
    uikit::UILevel uiLevel_ = uikit::UILevel::Full;
    std::wstring resourceFolder_;
    TextTable texts_;
    WizardLog log_;
    bool hasLicense_ = false;
    std::optional<Picture> side_, banner_;
    ULONG_PTR gdiplus_ = 0;  // GDI+ decodes the pictures; 0 when it did not start
    bool folderPage_ = true, featuresPage_ = true, diskPage_ = true;  // the package may switch them off
    bool compact_ = false;           // reduced or basic UI: progress only, and the end closes the window
    Path firstPath_ = Path::Install;  // what the installation's properties said
    Path path_ = Path::Install;       // what the user chose from it
    HWND separator_ = nullptr;
    FeatureList features_;
    std::vector<HTREEITEM> featureItems_;
    std::vector<std::wstring> featureLabels_;  // what each item shows now

    ProgressMeter progress_;
    bool cancelPending_ = false;   // the user confirmed Cancel; the next message answers it
    bool cancelSent_ = false;
    bool cancelledBeforeInstall_ = false;
    std::optional<bool> installSucceeded_;  // from the installation's end message
    bool userGaveUp_ = false;      // the user answered Cancel or Abort to one of the installer's questions
    bool finished_ = false;        // the Finish page is up
    bool closed_ = false;          // the user has closed the wizard
    bool ended_ = false;           // the UI connection has ended
};

}  // namespace wizard
