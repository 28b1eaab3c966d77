/*
 * Builds a dialog from a static template and writes what reaches it to `log` as short strings,
 * which tests compare or clear. The constructor passes the template to the base class and then
 * registers the handlers, so they are in place before a window exists. OnInitDialog fills in what
 * the template does not hold, each time a window is created. Tests compare the log strings
 * literally, so a changed wording breaks them.
 */
#pragma once
// A dialog with one control of every kind, counting what its handlers see.

#include <string>
#include <vector>

#include "framework/dialog.h"
#include "framework/text.h"

class TestDlg : public fw::Dialog {
public:
    // CheckRadioButton and GetCheckedRadioButton take A to B as a range of ids, so these two have
    // to stay next to each other with C outside.
    enum {
        IDD = 900,
        IDC_NAME = 1001,
        IDC_MEMO = 1002,
        IDC_CHECK = 1003,
        IDC_RADIO_A = 1004,
        IDC_RADIO_B = 1005,
        IDC_RADIO_C = 1006,
        IDC_COMBO = 1007,
        IDC_LIST = 1008,
        IDC_BAR = 1009,
        IDC_GO = 1010,
        IDC_OFF = 1011,
        IDC_FRAME = 1012,
        IDC_DIGITS = 1013,
    };

    // The handlers capture `this`, so the object has to stay at the address where it was built.
    explicit TestDlg(fw::Dialog* parent = nullptr) : Dialog(Template(), parent) {
        message_map()
            .clicked(IDC_GO, [this] { log.push_back("go"); })
            .clicked(IDC_OFF, [this] { log.push_back("off"); })
            .clicked(IDC_CHECK, [this] { log.push_back("check"); })
            .clicked(IDC_RADIO_B, [this] { log.push_back("radio b"); })
            .on(IDC_NAME, fw::Notify::Change, [this] { log.push_back("change " + GetDlgItemText(IDC_NAME)); })
            .on(IDC_NAME, fw::Notify::SetFocus, [this] { log.push_back("setfocus name"); })
            .on(IDC_NAME, fw::Notify::KillFocus, [this] { log.push_back("killfocus name"); })
            .on(IDC_COMBO, fw::Notify::SelChange, [this] { log.push_back("sel " + GetDlgItemText(IDC_COMBO)); })
            .on(IDC_LIST, fw::Notify::ItemChanged, [this] { log.push_back("item"); })
            .message(fw::WM_USER + 7, [this](fw::WPARAM w, fw::LPARAM) {
                log.push_back("user " + std::to_string(w));
                // The doubled value lets a sender see that this handler ran: 21 gives 42.
                return static_cast<fw::LRESULT>(w * 2);
            });
    }

    // Static, because the constructor needs it before the base class exists. The template is built
    // on the first call and shared by all instances.
    static const fw::DialogTemplate& Template() {
        using namespace fw;
        static const DialogTemplate tmpl{
            IDD,
            sjis("テスト"),
            {
                Label("Name"), EditBox(IDC_NAME).limit(6).beside(),
                EditBox(IDC_MEMO, ES_MULTILINE).limit(8).lines(2),
                EditBox(IDC_DIGITS, ES_NUMBER).limit(4),
                GroupBox(IDC_FRAME, "Kind"),
                RadioButton(IDC_RADIO_A, "A", true).in(IDC_FRAME),
                RadioButton(IDC_RADIO_B, "B").in(IDC_FRAME).beside(),
                CheckBox(IDC_CHECK, "Check").in(IDC_FRAME),
                RadioButton(IDC_RADIO_C, "C", true),
                ComboBox(IDC_COMBO, CBS_SORT),
                ListView(IDC_LIST, LVS_CHECKBOXES).lines(4),
                ProgressBar(IDC_BAR),
                PushButton(IDC_GO, "Go"),
                PushButton(IDC_OFF, "Off").with(WS_DISABLED).beside(),
                DefPushButton(IDOK, "OK").beside(),
                PushButton(IDCANCEL, "Cancel").beside(),
            },
        };
        return tmpl;
    }

    bool OnInitDialog() override {
        inits++;
        CheckRadioButton(IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_A);
        // Added out of order on purpose of the sorted box, which lists them as apple, fig, pear.
        for (const char* s : {"pear", "apple", "fig"}) Item(IDC_COMBO).AddString(s);
        Item(IDC_LIST).InsertColumn(0, "No");
        Item(IDC_LIST).InsertColumn(1, "Name");
        return true;
    }
    // Returning true swallows the key before the dialog acts on it. Return still gets through and
    // presses the default button.
    bool PreTranslateKey(fw::Key key) override { return swallow_keys && key == fw::Key::Escape; }
    void OnOK() override {
        // Logged before the base call, which ends the dialog; without that call a modal dialog
        // would stay open.
        log.push_back("ok");
        Dialog::OnOK();
    }
    void OnCancel() override {
        log.push_back("cancel");
        Dialog::OnCancel();
    }

    std::vector<std::string> log;
    int inits = 0;
    bool swallow_keys = false;
};
