#include "pages/FeaturesPage.h"

#include "ControlIds.h"
#include "PageGeometry.h"
#include "Text.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

namespace wizard {

void FeaturesPage::Create(ControlSet& controls) {
    controls_ = &controls;
    treeLabel_ = Own(controls.AddLabel(text::kFeaturesLabel, layout::kFeatureLabel));
    Own(controls.Add(WC_TREEVIEWW, L"",
                     WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
                         TVS_SHOWSELALWAYS,
                     IdFeatureTree, layout::kFeatureTree));
    // Reading order: the selected feature's information, then what can be done with it. The information
    // is a read-only field that scrolls, so a long title or description is never cut off.
    infoLabel_ = Own(controls.AddLabel(text::kFeatureInfoLabel, layout::kFeatureInfoLabel));
    Own(controls.Add(WC_EDITW, L"", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, IdFeatureInfo,
                     layout::kFeatureInfo));
    Own(controls.Add(WC_BUTTONW, text::kSkipFeature, WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, IdFeatureToggle,
                     layout::kFeatureToggle));
}

PageHeading FeaturesPage::Heading() const {
    if (model_.installation.features().All().empty()) return {T(text::kFeaturesTitle), T(text::kNoFeatures)};
    return {T(text::kFeaturesTitle), Changing() ? T(text::kChangeFeaturesText) : T(text::kFeaturesText)};
}

void FeaturesPage::Enter() {
    Fill();
    FitColumns();
    ShowInfo();
}

void FeaturesPage::FitColumns() {
    HWND tree = Item(IdFeatureTree);
    // Drawn first: a tree may measure a label it was given anew only when it draws it.
    UpdateWindow(tree);
    // The widest label's right end as if not scrolled, and what the tree's frame and its
    // vertical scroll bar take beside its client area.
    const int scrolled = GetScrollPos(tree, SB_HORZ);
    int widest = 0;
    for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextVisible(tree, item)) {
        RECT text{};
        if (TreeView_GetItemRect(tree, item, &text, TRUE)) widest = std::max(widest, static_cast<int>(text.right) + scrolled);
    }
    RECT window{}, client{};
    GetWindowRect(tree, &window);
    GetClientRect(tree, &client);
    const int beside = (window.right - window.left) - client.right;
    const layout::FeatureColumns columns = layout::PlaceFeatureColumns(controls_->units().UnitsAcross(widest + beside));
    for (const auto& [control, place] : {std::pair{treeLabel_, columns.treeLabel}, {tree, columns.tree},
                                         {infoLabel_, columns.infoLabel}, {Item(IdFeatureInfo), columns.info},
                                         {Item(IdFeatureToggle), columns.toggle}})
        controls_->Move(control, place);
}

bool FeaturesPage::OnCommand(int id) {
    if (id != IdFeatureToggle) return false;
    Toggle();
    return true;
}

bool FeaturesPage::OnNotify(const NMHDR& header) {
    if (header.idFrom != IdFeatureTree) return false;
    if (header.code == TVN_SELCHANGEDW) ShowInfo();
    if (header.code == TVN_KEYDOWN && reinterpret_cast<const NMTVKEYDOWN&>(header).wVKey == VK_SPACE) {
        Toggle();
        return true;
    }
    return false;
}

std::wstring FeaturesPage::StateText(std::size_t index) const {
    const FeatureList& features = model_.installation.features();
    const bool will = features.WillInstall(index);
    if (!Changing()) return will ? T(text::kWillInstall) : T(text::kWillNotInstall);
    // In maintenance what is there now comes first, then what the change does to it.
    if (features.IsInstalled(index)) return will ? T(text::kInstalled) : T(text::kWillBeRemoved);
    return will ? T(text::kWillBeAdded) : T(text::kNotInstalled);
}

std::wstring FeaturesPage::CostText(std::size_t index) const {
    // Without the installer's costing no size is known.
    const FeatureTree::SizeNote size = model_.installation.features().Size(index);
    using Kind = FeatureTree::SizeNote::Kind;
    switch (size.kind) {
    case Kind::Needs: return model_.Size(size.bytes);
    case Kind::NeedsIfChosen: return Format(T(text::kFeatureSizeIfChosen), {model_.Size(size.bytes)});
    case Kind::Frees: return Format(T(text::kFeatureFrees), {model_.Size(size.bytes)});
    default: return {};
    }
}

std::wstring FeaturesPage::Label(std::size_t index) const {
    const std::wstring cost = CostText(index);
    return model_.installation.features().All()[index].title + L" (" + StateText(index) +
           (cost.empty() ? L"" : L", " + cost) + L")";
}

void FeaturesPage::Fill() {
    HWND tree = Item(IdFeatureTree);
    const std::vector<Feature>& all = model_.installation.features().All();
    if (items_.size() == all.size() && !all.empty()) {
        // Same features, new states and costs: relabel in place, keeping the selection and the scroll;
        // only the labels that changed, as each relabelling lays the whole tree out again.
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (!items_[i]) continue;
            std::wstring label = Label(i);
            if (label == labels_[i]) continue;
            labels_[i] = label;
            TVITEMW item{};
            item.mask = TVIF_TEXT;
            item.hItem = items_[i];
            item.pszText = label.data();
            TreeView_SetItem(tree, &item);
        }
        return;
    }
    TreeView_DeleteAllItems(tree);
    items_.assign(all.size(), nullptr);
    labels_.assign(all.size(), std::wstring());
    std::multimap<std::size_t, std::size_t> children;  // parent index (SIZE_MAX: top) -> child, in Display order
    for (std::size_t i = 0; i < all.size(); ++i) children.emplace(all[i].parentIndex, i);
    // Parents before children, without recursion: a tree may be deeper than any stack wants.
    std::vector<std::pair<std::size_t, HTREEITEM>> pending{{SIZE_MAX, TVI_ROOT}};
    std::vector<std::size_t> expand;
    while (!pending.empty()) {
        const auto [parent, parentItem] = pending.back();
        pending.pop_back();
        const auto range = children.equal_range(parent);
        for (auto child = range.first; child != range.second; ++child) {
            const std::size_t index = child->second;
            if (all[index].display == 0) continue;  // hidden, with everything below it
            std::wstring label = Label(index);
            TVINSERTSTRUCTW insert{};
            insert.hParent = parentItem;
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT | TVIF_PARAM;
            insert.item.pszText = label.data();
            insert.item.lParam = static_cast<LPARAM>(index);
            items_[index] = TreeView_InsertItem(tree, &insert);
            labels_[index] = std::move(label);
            if (all[index].display % 2 == 1) expand.push_back(index);
            pending.emplace_back(index, items_[index]);
        }
    }
    for (std::size_t index : expand) TreeView_Expand(tree, items_[index], TVE_EXPAND);
    EnableWindow(tree, !all.empty());
    if (HTREEITEM first = TreeView_GetRoot(tree)) TreeView_SelectItem(tree, first);
}

std::optional<std::size_t> FeaturesPage::Selected() const {
    HWND tree = Item(IdFeatureTree);
    TVITEMW item{};
    item.mask = TVIF_PARAM;
    item.hItem = TreeView_GetSelection(tree);
    if (!item.hItem || !TreeView_GetItem(tree, &item)) return std::nullopt;
    return static_cast<std::size_t>(item.lParam);
}

void FeaturesPage::ShowInfo() {
    const std::optional<std::size_t> index = Selected();
    if (!index) {
        SetText(IdFeatureInfo, L"");
        EnableWindow(Item(IdFeatureToggle), FALSE);
        return;
    }
    const FeatureList& features = model_.installation.features();
    const Feature& feature = features.All().at(*index);
    // A multiline edit breaks lines at CR LF only.
    const std::wstring cost = CostText(*index);
    std::wstring info = feature.title + L"\r\n" + StateText(*index) + L"\r\n" + (cost.empty() ? L"" : cost + L"\r\n") +
                        L"\r\n" + feature.description;
    if (!features.CanToggle(*index)) info += std::wstring(L"\r\n\r\n") + T(text::kFeatureFixed);
    SetText(IdFeatureInfo, info);
    const bool will = features.WillInstall(*index);
    SetText(IdFeatureToggle, Changing() ? (will ? T(text::kRemoveFeature) : T(text::kAddFeature))
                                        : (will ? T(text::kSkipFeature) : T(text::kInstallFeature)));
    EnableWindow(Item(IdFeatureToggle), features.CanToggle(*index));
}

void FeaturesPage::Toggle() {
    const std::optional<std::size_t> index = Selected();
    if (!index || !model_.installation.features().CanToggle(*index)) return;
    const std::uint32_t code = model_.installation.ToggleFeature(*index);
    Fill();
    FitColumns();
    ShowInfo();
    if (code != 0)
        SetText(IdFeatureInfo, GetText(IdFeatureInfo) + L"\r\n\r\n" + Format(T(text::kFeatureRefused), {std::to_wstring(code)}));
}

}  // namespace wizard
