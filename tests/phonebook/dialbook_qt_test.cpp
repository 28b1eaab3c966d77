// The phone-book editor on the Qt backend (Qt's offscreen platform): the
// form's parts become widgets, choosing a block in the range tree loads it,
// and a name typed into the grid reaches the grid as CP932 bytes. With
// VQ_EDITOR_SCREENSHOT set, the shown window is saved there as a PNG.
#if __has_include(<QApplication>)

#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <functional>

#include "datastore/model_size.h"
#include "framework/qt/qt_backend.h"
#include "framework/qt/qt_views.h"
#include "framework/text.h"
#include "phonebook/dialbook_manage.h"
#include "tests/support/image_fixture.h"

// The leak checker's runtime looks this hook up by its C name, hence the extern "C". The returned
// line drops leak reports whose stack passes through libfontconfig.so, and other leaks are still
// reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Builds the backend on the first call and hands out that same object afterwards. It is never
// deleted. The argument count and array are static because Qt's application object keeps
// references to them for as long as it lives.
fw::qt::QtBackend& qt_backend() {
    static int argc = 1;
    static char name[] = "test_phonebook";
    static char* argv[] = {name, nullptr};
    static fw::qt::QtBackend* b = [] {
        // This must come before the backend is built, since Qt reads the variable when its
        // application object is created. The last argument, 0, keeps a platform that is already
        // set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new fw::qt::QtBackend(argc, argv);
    }();
    return *b;
}

TEST(DialbookQtTest, SelectABlockTypeANameAndReadItBack) {
#ifdef VQ_SANITIZED_BUILD
    // GTEST_SKIP returns from the test body, so in a sanitized build the code below is compiled
    // but not run.
    GTEST_SKIP() << "the Qt backend is tried in the plain build";
#endif
    factory_image(model_size_s);
    ScopedWorkFolder work;
    fw::ScopedBackend use(qt_backend());
    CDialbookFormManage bridge;
    bool looked = false;
    // The callback is queued before the form exists and runs from the event loop that
    // ShowDialbookForm enters, by which time m_hForm points at the form. Queuing it after that
    // call would be too late, as the call returns only when the window has closed.
    QTimer::singleShot(0, qApp, [&] {
        DialbookForm& f = *bridge.m_hForm;
        QDialog* window = fw::qt::QtBackend::window(f);
        ASSERT_NE(window, nullptr);
        auto* ranges = qobject_cast<QTreeWidget*>(fw::qt::view_widget(f.treeView2));
        auto* grid = qobject_cast<QTableWidget*>(fw::qt::view_widget(f.dataGridView1));
        ASSERT_NE(ranges, nullptr);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(ranges->topLevelItemCount(), 100);
        EXPECT_EQ(ranges->topLevelItem(0)->text(0), QString::fromUtf8("M0000～0099(グループ電話帳番号00)"));
        EXPECT_TRUE(fw::qt::view_widget(f.tableLayoutPanel1)->isVisible());
        EXPECT_FALSE(fw::qt::view_widget(f.tableLayoutPanel_Wless)->isVisible());
        EXPECT_FALSE(qobject_cast<QPushButton*>(fw::qt::view_widget(f.btnPrev))->isEnabled());

        // The user chooses block 2.
        ranges->setCurrentItem(ranges->topLevelItem(2));
        // The bridge has the new index as soon as setCurrentItem returns, while the grid widget is
        // looked at only after the events have been processed. Block 2 starts at number 2 * 100,
        // so its first row shows 0200.
        EXPECT_EQ(bridge.m_nRangeIndex, 2);
        QApplication::processEvents();
        ASSERT_EQ(grid->rowCount(), 100);
        EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("0200"));
        EXPECT_TRUE(qobject_cast<QPushButton*>(fw::qt::view_widget(f.btnPrev))->isEnabled());
        EXPECT_FALSE(grid->item(0, pbcol::mytel)->flags() & Qt::ItemIsEditable) << "read-only outside a My phone book";
        EXPECT_EQ(grid->item(0, pbcol::mytel)->background().color(), QColor::fromRgb(fw::Silver.rgb));

        // The user types a name; a name over 20 bytes is cut.
        grid->item(0, pbcol::name)->setText(QString::fromUtf8("山田太郎"));
        // Each of these characters takes two bytes in CP932, so the eleven make 22 bytes and the
        // last one is dropped, leaving ten characters in 20 bytes. The grid's value is right at
        // once; the widget's text is compared after the events have run.
        grid->item(1, pbcol::name)->setText(QString::fromUtf8("あいうえおかきくけこさ"));
        EXPECT_EQ(f.dataGridView1.Value(0, pbcol::name), fw::sjis("山田太郎"));
        EXPECT_EQ(f.dataGridView1.Value(1, pbcol::name), fw::sjis("あいうえおかきくけこ"));
        QApplication::processEvents();
        EXPECT_EQ(grid->item(0, pbcol::name)->text(), QString::fromUtf8("山田太郎"));
        EXPECT_EQ(grid->item(1, pbcol::name)->text(), QString::fromUtf8("あいうえおかきくけこ"));

        // A check item and a list cell's drop-down editor.
        grid->item(2, pbcol::check)->setCheckState(Qt::Checked);
        EXPECT_TRUE(f.dataGridView1.Checked(2, pbcol::check));
        QAbstractItemDelegate* lists = grid->itemDelegateForColumn(pbcol::kind1);
        ASSERT_NE(lists, nullptr);
        const QModelIndex at = grid->model()->index(3, pbcol::kind1);
        // The delegate is driven by hand in place of a user opening the cell: make the editor,
        // pick an item, write it back through setModelData. The test made the editor, so the test
        // deletes it.
        QWidget* editor = lists->createEditor(grid->viewport(), QStyleOptionViewItem(), at);
        auto* combo = qobject_cast<QComboBox*>(editor);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), 5);
        combo->setCurrentIndex(4);
        lists->setModelData(editor, grid->model(), at);
        delete editor;
        EXPECT_EQ(f.dataGridView1.Value(3, pbcol::kind1), "FAX");
        EXPECT_EQ(grid->item(3, pbcol::kind1)->text(), QStringLiteral("FAX"));

        // The table button opens the overview pane and closes it again.
        auto* split = qobject_cast<QSplitter*>(fw::qt::view_widget(f.splitContainer1));
        ASSERT_NE(split, nullptr);
        EXPECT_EQ(f.splitContainer1.Width(), split->width()) << "the splitter knows the window's width";
        qobject_cast<QPushButton*>(fw::qt::view_widget(f.btnTbl))->click();
        // Index 1 is the second pane. The bounds are loose because the splitter shares out the
        // space itself.
        EXPECT_GT(split->sizes().at(1), 150);
        qobject_cast<QPushButton*>(fw::qt::view_widget(f.btnTbl))->click();
        EXPECT_LT(split->sizes().at(1), 10);

        // The pane was closed just above, so it is opened again for the picture, and the events
        // are processed so that the new layout is in place before the grab.
        if (const char* shot = std::getenv("VQ_EDITOR_SCREENSHOT")) {
            qobject_cast<QPushButton*>(fw::qt::view_widget(f.btnTbl))->click();
            QApplication::processEvents();
            window->grab().save(QString::fromLocal8Bit(shot));
        }
        // Set near the end, so an ASSERT that leaves the callback early keeps it false and the
        // check after ShowDialbookForm fails too.
        looked = true;
        window->close();
    });
    bridge.ShowDialbookForm();
    EXPECT_TRUE(looked);
    EXPECT_EQ(bridge.m_hForm, nullptr);
}

}  // namespace

#endif
