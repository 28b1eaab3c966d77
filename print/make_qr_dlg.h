#pragma once
// The QR dialog of the mobile extension: one page for each chosen port
// position (up to ten) with what the terminal needs to register with the
// main unit, as text and as a QR code, shown in a preview from which the
// pages can be printed.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "framework/report/report.h"
#include "print/print_pipeline.h"

class CMakeQRDlg : public CPrintPipelineDlg {
public:
    enum { IDD = 404 };
    enum {
        IDC_GRP_QR_POS = 2591,
        IDC_CMB_QR_S = 2604,
        IDC_STC_QR_TILDE = 2582,
        IDC_CMB_QR_E = 2605,
        IDC_GRP_QR_IP = 2592,
        IDC_STC_QR_IP = 2583,
        IDC_GRP_QR_MAC = 2593,
        IDC_EDT_QR_MAC = 2606,
        IDC_STC_QR_LOWER = 2581,
        IDC_STC_QR_SUFFIX = 2587,
        IDC_GRP_QR_SIZE = 2594,
        IDC_STC_QR_SIZE = 2586,
        IDC_GRP_QR_PORT = 2595,
        IDC_STC_QR_D_PORT3 = 2585,
        IDC_GRP_QR_DOKO = 2596,
        IDC_RAD_QR_NOUSE = 2571,
        IDC_RAD_QR_USE = 2572,
        IDC_GRP_QR_NOTE = 2597,
        IDC_STC_QR_NOTE1 = 2588,
        IDC_STC_QR_NOTE2 = 2589,
        IDC_STC_QR_NOTE3 = 2590,
        IDC_BT_QR_MAKE = 3,
    };
    // Most pages made at once; bytes of the host part.
    static constexpr int max_positions = 10;
    static constexpr std::size_t host_part_len = 12;
    // Most bytes of an ID and of a password in a QR code.
    static constexpr std::size_t id_pass_len = 16;

    explicit CMakeQRDlg(fw::Dialog* parent = nullptr);

    static const fw::DialogTemplate& Template();
    static std::filesystem::path ReportPath();
    // The port positions of a model size, in list order.
    static std::vector<int> Positions(std::uint8_t model_size);
    // The private folders of the bitmaps are named with this prefix.
    static constexpr std::string_view bitmap_folder_prefix = "qr";

    bool OnInitDialog() override;
    void OnCancel() override { OnBnClickedCancel(); }
    void OnCbnSelchangeCmbQrS();
    void OnCbnSelchangeCmbQrE() {}
    void OnStnClickedStcQrDPort3() {}
    void OnBnClickedCancel2();
    void OnBnClickedCancel();

    void SetCommboDataS();
    void SetCommboDataE();

    // The value of a settings block that holds one value: the text after
    // the first '@' up to the following "\r\n</", NUL-terminated into
    // pTextData. 1 when found; 0 (target unchanged) when missing, empty or
    // not fitting textDataSize bytes with its NUL. At most lineDataSize
    // bytes of the block are read.
    static int GetOnly1WCmdData(std::string_view cmd, std::size_t lineDataSize, char* pTextData,
                                std::size_t textDataSize);
    // The ID and password of an extension in "w010" (decoded, each at most
    // 16 bytes). 1 when the extension was found.
    static int GetIdPass(std::string_view num, std::string& pId, std::string& pPass);

    // The payload of the QR code of port position `no`.
    std::string MakeXml(int no, std::string_view host) const;
    // Writes the bitmap of port position `no` into the bitmap folder and
    // returns its path; the result of the writer in *saved when given.
    std::filesystem::path MakeQR(int no, std::string_view host, int* saved = nullptr) const;

    // The pipeline in preview mode, the only one offered: the pages are
    // printed from the preview.
    void PrintMainQR();
    // Portrait, one page a sheet.
    void SetPrintInfo(wr::HPRINTER hPrinter) override;
    int SetPrintData(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter) override;

    // The host-name suffix of the model size (a setting), and the host name
    // made of a host part and that suffix (empty for an empty host part).
    static std::string HostSuffix();
    static std::string HostNameOf(std::string_view host_part);

protected:
    std::filesystem::path ReportFile() const override { return ReportPath(); }

private:
    // The port positions chosen in the two lists.
    std::vector<int> ChosenPositions() const;

    std::filesystem::path m_folder;  // the bitmap folder of the running print
};
