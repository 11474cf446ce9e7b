#include "support/RequestPackage.h"

namespace testsupport {

PackageBuilder RequestPackage() {
    PackageBuilder builder;
    builder.Property(L"Greeting", L"hello")
        .FeatureWithComponent(L"Main", L"MainComponent")
        // A file that costing counts (1 MiB: 2048 of the installer's 512-byte units, 1024 KB); never installed.
        .File(L"CostedFile", L"MainComponent", L"costed.bin", 1024 * 1024, kUncompressedFile)
        .KeyPath(L"MainComponent", L"CostedFile")
        .UncompressedMedia(1)
        .Table(L"Pairs", {{L"A", L"CHAR(10) NOT NULL"}, {L"B", L"SHORT"}}, {L"A"})
        .Row({std::wstring(L"x"), 5})
        .Row({std::wstring(L"y"), Null{}})
        .Row({std::wstring(L"z'q"), -7})
        .Table(L"Error", {{L"Error", L"SHORT NOT NULL"}, {L"Message", L"CHAR(255)"}}, {L"Error"})
        .Row({1603, std::wstring(L"Failed [1]")})
        .Table(L"CustomAction",
               {{L"Action", L"CHAR(72) NOT NULL"}, {L"Type", L"SHORT NOT NULL"}, {L"Source", L"CHAR(72)"},
                {L"Target", L"CHAR(255)"}},
               {L"Action"})
        .Row({std::wstring(L"SetIt"), 51, std::wstring(L"SET_BY_ACTION"), std::wstring(L"[Greeting]!")})
        .Binary(L"Small", PatternBytes(10));
    return builder;
}

}  // namespace testsupport
