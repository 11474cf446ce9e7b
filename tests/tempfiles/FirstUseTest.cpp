// Its own program: the first use of the manager must happen in this test.
#include "tempfiles/TempFolderManager.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

struct FirstCall {
    std::wstring file;
    const proxy::TempFolderManager* manager = nullptr;
};

TEST(TempFolderManagerFirstUse, TwoThreadsAtOnceShareOneManagerAndGetTwoFiles) {
    // Both threads spin until both are ready, so that their first calls
    // overlap. Not std::latch: with this toolchain's library its wait can miss
    // the wake-up and hang for good.
    std::atomic<int> ready{0};
    FirstCall calls[2];
    auto run = [&](FirstCall& call) {
        ready.fetch_add(1);
        while (ready.load() < 2) std::this_thread::yield();
        call.file = proxy::CreateTempFile(L"Thr").value_or(std::wstring());
        call.manager = &proxy::TempFolderManager::Instance();
    };
    std::thread first(run, std::ref(calls[0]));
    std::thread second(run, std::ref(calls[1]));
    first.join();
    second.join();

    EXPECT_EQ(calls[0].manager, calls[1].manager);
    ASSERT_FALSE(calls[0].file.empty());
    ASSERT_FALSE(calls[1].file.empty());
    EXPECT_NE(calls[0].file, calls[1].file);
    for (const auto& call : calls) {
        EXPECT_EQ(call.manager->tempRoot, call.file.substr(0, call.file.find_last_of(L'\\')));
        EXPECT_TRUE(DeleteFileW(call.file.c_str())) << "the file was made";
    }
}

}  // namespace
