#pragma once
// The table browser: shows one table of the MYOB file a record at a time. A
// pop-up menu chooses the table; the field list shows each field with its type
// code and length and the current record's values; ">" and "<<" step through
// the record list, the record ID field jumps to a record; pointer buttons show
// the table's offsets and open pointer peekers; "Export" writes the table to a
// text file beside the MYOB file. Each browser reads its own table copy.

#include <QMainWindow>
#include <string>
#include <vector>

#include "inspector/view/TableBrowsing.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace kv {

class AnchoredPanel;
class ePtrDrillDown;

class Window1 : public QMainWindow {
    Q_OBJECT

  public:
    // A browser, hidden until its maker shows it, its table menu filled.
    explicit Window1(QWidget* parent = nullptr);
    ~Window1() override;

    // The default browser, made hidden on the first call.
    static Window1* DefaultBrowser();

    // The table copy on show; none before a table is chosen.
    const std::shared_ptr<MYOBTable>& theTable() const { return browsing_.Table(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls(AnchoredPanel& panel);
    void Event_Open();

    void TableMenu_Change(int row);
    void btnNext_Action();
    void btnNext1_Action();
    void eRecID_LostFocus();
    void bExport_Action();
    void sListIDX_MouseDown();
    void sListFAFA_MouseDown();
    void UpdateDisplay();
    // Answers false, after the beep, while no table is chosen.
    bool TableChosen() const;

    inspector::TableBrowsing browsing_;
    std::vector<std::string> tableNames_; // the menu's rows, exactly as the file names them

    QTreeWidget* FieldList;
    QComboBox* TableMenu;
    QPushButton* btnNext;
    QPushButton* btnNext1;
    QPushButton* bExport;
    QLineEdit* eRecID;
    QLabel* sRecCnt;
    ePtrDrillDown* sListIDX;
    ePtrDrillDown* sListFAFA;
};

} // namespace kv
