#include "host/HandOff.h"


#include <algorithm>
#include <initializer_list>

namespace host {
namespace {

using proxy::Widen;
using proxy::WideText;
using proxy::WideTextList;
using proxy::WideTextView;

WideTextList Names(std::initializer_list<const char*> names) {
    WideTextList list;
    for (const char* name : names) list.push_back(Widen(name));
    return list;
}

bool Contains(const WideTextList& names, WideTextView name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsInstalled(FeatureState state) {
    return state == FeatureState::Local || state == FeatureState::Source || state == FeatureState::Advertised;
}

void Append(WideText& list, const WideText& feature) {
    if (!list.empty()) list += u',';
    list += feature;
}

}  // namespace

bool IsPublicPropertyName(WideTextView name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](proxy::WideChar c) { return c >= u'a' && c <= u'z'; });
}

const WideTextList& FeatureSelectionProperties() {
    static const WideTextList names =
        Names({"ADDLOCAL", "ADDSOURCE", "ADDDEFAULT", "ADVERTISE", "REMOVE", "REINSTALL", "COMPADDLOCAL",
               "COMPADDSOURCE", "COMPADDDEFAULT", "FILEADDLOCAL", "FILEADDSOURCE", "FILEADDDEFAULT"});
    return names;
}

bool IsRestrictedPublicProperty(WideTextView name) {
    // The installer's documented list ("Restricted Public Properties").
    static const WideTextList names = Names(
        {"ACTION", "ADDDEFAULT", "ADDLOCAL", "ADDSOURCE", "ADVERTISE", "ALLUSERS", "ARPAUTHORIZEDCDFPREFIX",
         "ARPCOMMENTS", "ARPCONTACT", "ARPHELPLINK", "ARPHELPTELEPHONE", "ARPINSTALLLOCATION", "ARPNOMODIFY",
         "ARPNOREMOVE", "ARPNOREPAIR", "ARPPRODUCTICON", "ARPREADME", "ARPSIZE", "ARPSYSTEMCOMPONENT",
         "ARPURLINFOABOUT", "ARPURLUPDATEINFO", "AVAILABLEFREEREG", "COMPADDDEFAULT", "COMPADDLOCAL",
         "COMPADDSOURCE", "COMPANYNAME", "DISABLEADVTSHORTCUTS", "DISABLEMEDIA", "DISABLEROLLBACK", "EXECUTEACTION",
         "EXECUTEMODE", "FILEADDDEFAULT", "FILEADDLOCAL", "FILEADDSOURCE", "INSTALLLEVEL", "LIMITUI", "LOGACTION",
         "MEDIAPACKAGEPATH", "MSIDISABLERMRESTART", "MSIENFORCEUPGRADECOMPONENTRULES", "MSIFASTINSTALL",
         "MSINEWINSTANCE", "MSINODISABLEMEDIA", "MSIPATCHREMOVE", "MSIRESTARTMANAGERCONTROL", "MSIRMSHUTDOWN",
         "PATCH", "PIDKEY", "PRIMARYFOLDER", "PRODUCTLANGUAGE", "PROMPTROLLBACKCOST", "REBOOT", "REINSTALL",
         "REINSTALLMODE", "REMOVE", "RESUME", "SEQUENCE", "SHORTFILENAMES", "TARGETDIR", "TRANSFORMS",
         "TRANSFORMSATSOURCE", "TRANSFORMSSECURE", "UPGRADINGPRODUCTCODE", "USERNAME"});
    return Contains(names, name);
}

const WideTextList& KnownInstallerProperties() {
    static const WideTextList names = [] {
        WideTextList list = FeatureSelectionProperties();
        for (const char* name : {"ALLUSERS", "MSIINSTALLPERUSER", "INSTALLLEVEL", "TARGETDIR", "REINSTALLMODE",
                                 "REBOOT", "REBOOTPROMPT", "LIMITUI", "USERNAME", "COMPANYNAME", "PIDKEY",
                                 "ARPINSTALLLOCATION", "PRIMARYFOLDER", "MSIFASTINSTALL", "MSIRESTARTMANAGERCONTROL",
                                 "MSIDISABLERMRESTART", "DISABLEROLLBACK", "TRANSFORMS", "PATCH", "MSINEWINSTANCE"})
            if (!Contains(list, Widen(name))) list.push_back(Widen(name));
        return list;
    }();
    return names;
}

PropertyList FeatureLists(const std::vector<FeatureChoice>& features) {
    WideText local, source, advertise, remove;
    bool anyInstalled = false;
    bool allInstalledGo = true;
    for (const FeatureChoice& f : features) {
        if (IsInstalled(f.installed)) {
            anyInstalled = true;
            if (f.action != FeatureState::Absent) allInstalledGo = false;
        }
        if (f.action == f.installed) continue;
        switch (f.action) {
        case FeatureState::Local: Append(local, f.feature); break;
        case FeatureState::Source: Append(source, f.feature); break;
        case FeatureState::Advertised: Append(advertise, f.feature); break;
        case FeatureState::Absent:
            if (IsInstalled(f.installed)) Append(remove, f.feature);
            break;
        default: break;  // no change chosen
        }
    }
    PropertyList lists;
    const bool adds = !local.empty() || !source.empty() || !advertise.empty();
    if (!local.empty()) lists.emplace_back(Widen("ADDLOCAL"), local);
    if (!source.empty()) lists.emplace_back(Widen("ADDSOURCE"), source);
    if (!advertise.empty()) lists.emplace_back(Widen("ADVERTISE"), advertise);
    // Every feature left absent, none added: nothing is to stay or come, as
    // REMOVE=ALL says (on a first installation: a UI that switched all off).
    const bool nothingStays = !features.empty() && std::all_of(features.begin(), features.end(), [](const auto& f) {
        return f.action == FeatureState::Absent || (f.action == FeatureState::Unknown && !IsInstalled(f.installed));
    });
    if (!adds && ((anyInstalled && allInstalledGo) || nothingStays))
        lists.emplace_back(Widen("REMOVE"), Widen("ALL"));
    else if (!remove.empty())
        lists.emplace_back(Widen("REMOVE"), remove);
    return lists;
}

HandOff MakeHandOff(const HandOffInput& input) {
    PropertyList merged = input.given;
    for (const auto& [name, value] : input.changed) {
        const auto same = std::find_if(merged.begin(), merged.end(), [&](const auto& p) { return p.first == name; });
        if (same != merged.end())
            same->second = value;
        else
            merged.emplace_back(name, value);
    }
    HandOff handOff;
    handOff.hidden = input.hiddenProperties;
    handOff.costedFolders = input.costedFolders;
    for (auto& property : merged) {
        // The restriction is on public properties; a private one given is the host's own
        // (OriginalDatabase of a product code), as the installer sets it in its server.
        if (input.restricted && IsPublicPropertyName(property.first) && !IsRestrictedPublicProperty(property.first) &&
            !Contains(input.secureCustomProperties, property.first))
            handOff.leftOut.push_back(property.first);
        else
            handOff.properties.push_back(std::move(property));
    }
    const bool selected = std::any_of(handOff.properties.begin(), handOff.properties.end(), [](const auto& p) {
        return Contains(FeatureSelectionProperties(), p.first);
    });
    if (!selected) {
        PropertyList lists = FeatureLists(input.features);
        handOff.featureListsDerived = !lists.empty();
        for (auto& list : lists) handOff.properties.push_back(std::move(list));
    }
    return handOff;
}

WideText HandOffLine(const HandOff& handOff) {
    WideText line = Widen("Switching to server:");
    for (const auto& [name, value] : handOff.properties)
        line += Widen(" ") + name + Widen("=\"") + (Contains(handOff.hidden, name) ? Widen("**********") : value) +
                Widen("\"");
    return line;
}

WideTextList SplitNames(WideTextView list) {
    WideTextList names;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(u';', start);
        if (end == WideTextView::npos) end = list.size();
        WideText name(list.substr(start, end - start));
        name.erase(0, name.find_first_not_of(u' '));
        name.erase(name.find_last_not_of(u' ') + 1);
        if (!name.empty()) names.push_back(std::move(name));
        start = end + 1;
    }
    return names;
}

}  // namespace host
