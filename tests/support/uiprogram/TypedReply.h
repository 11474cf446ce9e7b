#pragma once
// A request's bytes made through the kit's typed client instead: the method
// for the request's id called with the arguments read from the bytes, and its
// answer turned back into the reply's wire form, so that the kit's answers are
// checked against the same expectations as the wire's. The kit gives costs in
// kilobytes: they come back as the installer's 512-byte units (twice as many).

#include "support/RequestArguments.h"
#include "support/WireBytes.h"
#include "uikit/UIKit.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace testsupport {

// The wire form of the answer; nothing when the client failed (failure says how).
inline std::optional<Bytes> TypedReply(uikit::RequestClient& c, const Bytes& request, uikit::Error& failure) {
    using wire::contract::IdOf;
    using I32 = std::int32_t;
    auto install = [](std::uint32_t value) { return uikit::InstallHandle{value}; };
    auto database = [](std::uint32_t value) { return uikit::DatabaseHandle{value}; };
    auto record = [](std::uint32_t value) { return uikit::RecordHandle{value}; };
    auto state = [](I32 value) { return static_cast<uikit::InstallState>(value); };
    // The answer's wire form made by encode, or the failure.
    auto reply = [&failure](const auto& result, auto encode) -> std::optional<Bytes> {
        if (!result) {
            failure = result.error();
            return std::nullopt;
        }
        return encode(*result);
    };
    auto plain = [](const auto& value) { return Encode(value); };
    auto number = [](const auto& value) { return Encode(static_cast<I32>(value)); };

    switch (RequestIdIn(request)) {
    case IdOf<"EchoFirst">(): {
        auto [texts] = ArgumentsIn<"EchoFirst">(request);
        return reply(c.EchoFirst(texts), plain);
    }
    case IdOf<"EchoWithNumber">(): {
        auto [text, n] = ArgumentsIn<"EchoWithNumber">(request);
        return reply(c.EchoWithNumber(text, n), plain);
    }
    case IdOf<"EchoPairWithNumber">(): {
        auto [n, first, second] = ArgumentsIn<"EchoPairWithNumber">(request);
        return reply(c.EchoPairWithNumber(n, first, second), [](const auto& p) { return Encode(p.first, p.second); });
    }
    case IdOf<"GetProperty">(): {
        auto [h, name] = ArgumentsIn<"GetProperty">(request);
        return reply(c.GetProperty(install(h), name), plain);
    }
    case IdOf<"FormatText">(): {
        auto [h, text] = ArgumentsIn<"FormatText">(request);
        return reply(c.FormatText(install(h), text), plain);
    }
    case IdOf<"GetComponentState">(): {
        auto [h, component] = ArgumentsIn<"GetComponentState">(request);
        return reply(c.GetComponentState(install(h), component),
                     [](const auto& s) { return Encode(static_cast<I32>(s.installed), static_cast<I32>(s.action)); });
    }
    case IdOf<"GetFeatureState">(): {
        auto [h, feature] = ArgumentsIn<"GetFeatureState">(request);
        return reply(c.GetFeatureState(install(h), feature), [](const auto& s) {
            return Encode(static_cast<I32>(s.status), static_cast<I32>(s.installed), static_cast<I32>(s.action));
        });
    }
    case IdOf<"EnumComponentCosts">(): {
        auto [h, component, index, forState] = ArgumentsIn<"EnumComponentCosts">(request);
        return reply(c.EnumComponentCosts(install(h), component, index, state(forState)), [](const auto& cost) {
            // The kit's own count of units must agree with its kilobytes.
            const I32 units = cost.units / 2 == cost.kilobytes ? cost.units : -1;
            return Encode(static_cast<I32>(cost.status), cost.drive, units, cost.temporaryKilobytes * 2);
        });
    }
    case IdOf<"GetErrorMessage">(): {
        auto [db, error] = ArgumentsIn<"GetErrorMessage">(request);
        return reply(c.GetErrorMessage(database(db), error), plain);
    }
    case IdOf<"FormatRecord">(): {
        auto [h, r] = ArgumentsIn<"FormatRecord">(request);
        return reply(c.FormatRecord(install(h), record(r)), plain);
    }
    case IdOf<"SelectRows">(): {
        auto [db, table, columns, order, condition] = ArgumentsIn<"SelectRows">(request);
        return reply(c.SelectRows(database(db), table, columns, order, condition), plain);
    }
    case IdOf<"ExtractBinaries">(): {
        auto [db, folder, limit, condition] = ArgumentsIn<"ExtractBinaries">(request);
        return reply(c.ExtractBinaries(database(db), folder, static_cast<std::uint32_t>(limit), condition),
                     [](const auto& files) {
                         std::vector<std::tuple<std::wstring, std::wstring, std::uint8_t>> wire;
                         for (const auto& f : files) wire.emplace_back(f.name, f.path, f.whole ? 1 : 0);
                         return Encode(wire);
                     });
    }
    case IdOf<"GetRecordString">(): {
        auto [r, field] = ArgumentsIn<"GetRecordString">(request);
        return reply(c.GetRecordString(record(r), field),
                     [](const auto& s) { return Encode(static_cast<I32>(s.status), s.text); });
    }
    case IdOf<"LookupValue">(): {
        auto [db, key, table, value, keyValue] = ArgumentsIn<"LookupValue">(request);
        return reply(c.LookupValue(database(db), key, table, value, keyValue), plain);
    }
    case IdOf<"GetFeatureValidStates">(): {
        auto [h, feature] = ArgumentsIn<"GetFeatureValidStates">(request);
        return reply(c.GetFeatureValidStates(install(h), feature),
                     [](const auto& s) { return Encode(static_cast<I32>(s.status), static_cast<I32>(s.mask)); });
    }
    case IdOf<"CountRows">(): {
        auto [db, table] = ArgumentsIn<"CountRows">(request);
        return reply(c.CountRows(database(db), table), plain);
    }
    case IdOf<"GetFeatureCost">(): {
        auto [h, feature, tree] = ArgumentsIn<"GetFeatureCost">(request);
        return reply(c.GetFeatureCost(install(h), feature, static_cast<uikit::CostTree>(tree)), plain);
    }
    case IdOf<"SetProperty">(): {
        auto [h, name, value] = ArgumentsIn<"SetProperty">(request);
        return reply(c.SetProperty(install(h), name, value), number);
    }
    case IdOf<"EvaluateCondition">(): {
        auto [h, condition] = ArgumentsIn<"EvaluateCondition">(request);
        return reply(c.EvaluateCondition(install(h), condition), number);
    }
    case IdOf<"SetTargetPath">(): {
        auto [h, folder, path] = ArgumentsIn<"SetTargetPath">(request);
        return reply(c.SetTargetPath(install(h), folder, path), number);
    }
    case IdOf<"SetFeatureState">(): {
        auto [h, feature, to] = ArgumentsIn<"SetFeatureState">(request);
        return reply(c.SetFeatureState(install(h), feature, state(to)), number);
    }
    case IdOf<"GetActiveDatabase">(): {
        auto [h] = ArgumentsIn<"GetActiveDatabase">(request);
        return reply(c.GetActiveDatabase(install(h)), [](const auto& d) { return Encode(d.value); });
    }
    case IdOf<"RunCustomAction">(): {
        // The kit takes the installation first.
        auto [action, h] = ArgumentsIn<"RunCustomAction">(request);
        return reply(c.RunCustomAction(install(h), action), number);
    }
    case IdOf<"GetInstallHandle">(): {
        ArgumentsIn<"GetInstallHandle">(request);
        return reply(c.GetInstallHandle(), [](const auto& h) { return Encode(h.value); });
    }
    case IdOf<"FormatRecordText">(): {
        // The kit takes the installation first.
        auto [r, h] = ArgumentsIn<"FormatRecordText">(request);
        return reply(c.FormatRecordText(install(h), record(r)), plain);
    }
    case IdOf<"GetRecordFields">(): {
        auto [r] = ArgumentsIn<"GetRecordFields">(request);
        return reply(c.GetRecordFields(record(r)), plain);
    }
    case IdOf<"GetRecordFieldCount">(): {
        auto [r] = ArgumentsIn<"GetRecordFieldCount">(request);
        return reply(c.GetRecordFieldCount(record(r)), number);
    }
    default: throw std::invalid_argument("a request the contract does not name");
    }
}

}  // namespace testsupport
