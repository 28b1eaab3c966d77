#pragma once
// The file phase against the simulated main unit: the PC logs in, listens
// for the connection back on the loopback address, and the unit runs its
// file phase there. After the login one "second" of the socket layer is a
// few milliseconds, so that the waits per byte of the file phase run out
// quickly, and the pauses of the transfer are counted instead of slept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/transfer/transfer_fixture.h"

// The sleeps taken for the transfer's pauses, in order.
inline std::vector<int>& transfer_sleeps() {
    static std::vector<int> sleeps;
    return sleeps;
}
inline std::mutex& transfer_sleeps_mutex() {
    static std::mutex m;
    return m;
}

inline std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class FilePhaseTest : public TransferTest {
protected:
    // The pauses of the transfer, each a distinct length that tells them apart.
    static constexpr int kBeforeSecond = 1, kBeforeBody = 2, kAfterLarge = 7, kAfterMedium = 5;

    void SetUp() override {
        TransferTest::SetUp();
        TransferWaits w;
        w.before_second_request_ms = kBeforeSecond;
        w.before_body_ms = kBeforeBody;
        w.after_large_file_ms = kAfterLarge;
        w.after_medium_file_ms = kAfterMedium;
        w.sleep = [](int ms) {
            std::lock_guard l(transfer_sleeps_mutex());
            transfer_sleeps().push_back(ms);
        };
        set_transfer_waits(w);
        std::lock_guard l(transfer_sleeps_mutex());
        transfer_sleeps().clear();
    }
    void TearDown() override {
        set_transfer_waits(TransferWaits{});
        TransferTest::TearDown();
    }

    // How many pauses of `ms` were taken.
    static int sleeps_of(int ms) {
        std::lock_guard l(transfer_sleeps_mutex());
        return static_cast<int>(std::count(transfer_sleeps().begin(), transfer_sleeps().end(), ms));
    }

    // Writes the file list of `files` (a read when `read`), logs `pc` in
    // against `u` with the file phase on, and leaves the PC where the course
    // leaves it before the file list is served.
    void start_with(CTCPFileTransfer& pc, SimUnit& u, SimUnitOptions o, const std::vector<std::string>& files,
                    bool read = false) {
        SocketWaits w = socket_waits();
        w.second_ms = 150;
        set_socket_waits(w);
        pc.SetRoot(root_.string());
        pc.m_strLocalIP = "192.168.0.10";
        pc.m_lstFiles.assign(files.begin(), files.end());
        pc.CreateDateSetXML(read ? 1 : 0);
        pc.m_pListenSock = std::make_unique<CDSASock>();
        o.connect_back_port = listen(*pc.m_pListenSock);
        o.file_phase = true;
        ASSERT_EQ(login_with(pc, u, std::move(o)), 1) << the_message();
        w.second_ms = 4;
        w.accept_limit_ms = 3000;
        set_socket_waits(w);
        pc.m_nState = CTCPFileTransfer::STATE_FILE_LIST;
        pc.m_bAccepted = 0;
        pc.m_pDataSock = std::make_unique<CDSASock>();
        pc.m_nStepStart = 5;
        pc.m_nStepSize = 9;
        windows.clear();
    }
    void start(SimUnitOptions o, const std::vector<std::string>& files, bool read = false) {
        start_with(t, unit, std::move(o), files, read);
    }

    // Serves the unit's requests as the course of a write does, one result
    // per request, until one fails or `count` are served.
    static std::vector<int> serve_with(CTCPFileTransfer& pc, int count) {
        std::vector<int> results;
        for (int i = 0; i < count; ++i) {
            pc.m_pHttpData = std::make_unique<CHttpData>();
            results.push_back(pc.ServiceProcess(0));
            if (results.back() != 1) break;
            pc.m_nState = CTCPFileTransfer::STATE_FILES;
        }
        return results;
    }
    std::vector<int> serve(int count) { return serve_with(t, count); }

    // Ends the phase: the PC closes, the unit ends its session.
    static void finish_with(CTCPFileTransfer& pc, SimUnit& u) {
        if (pc.m_pDataSock) pc.m_pDataSock->Close();
        EXPECT_TRUE(u.wait_for("session end", 10000));
        u.stop();
    }
    void finish() { finish_with(t, unit); }
};
