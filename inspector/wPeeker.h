#pragma once
// A pointer peeker: shows raw content of the MYOB file as a hex peek (64
// bytes from an offset, paged with four buttons), the IDX list of a table or
// the FAFA list of the whole file. A double-click follows a row's value into
// a new peeker; a press shows the row's value with its bytes reversed.

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QTableView;

namespace kv {

class MYOBTable;
namespace inspector {
class PeekListModel;
}

class wPeeker : public QMainWindow {
    Q_OBJECT

  public:
    explicit wPeeker(QWidget* parent = nullptr);

    // A new peeker, shown at once; it lives until the user closes it.
    static wPeeker* OpenNew();

    // Fills the window with the view that the list kind names: "" a hex peek
    // at ptr titled after title, "IDX" the index chain of table, "FAFA" the
    // FAFA marks of the file (letter case ignored). Any other kind changes nothing.
    void Populate(const std::string& title, std::int64_t ptr, const std::string& listKind,
                  std::shared_ptr<MYOBTable> table);

    // Start offset of the hex peek on show, after clamping.
    std::int64_t Ptr = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    void ShowHexPeek(const std::string& title, std::int64_t ptr);
    void ShowIdxList(const MYOBTable* table);
    void ShowFafaList();
    void HideNavigation();

    void LPtrList_DoubleClick();
    void LPtrList_MouseDown(int row);
    void bBack_Action();
    void bNext_Action();
    void bBack1_Action();
    void bNext1_Action();
    void Page(const char* title, std::int64_t ptr);

    inspector::PeekListModel* model_;
    QTableView* LPtrList;
    QPushButton* bBack;
    QPushButton* bNext;
    QPushButton* bBack1;
    QPushButton* bNext1;
    QLabel* sLabel;
    QLabel* sEndHex;
    QLabel* sEndDec;
};

} // namespace kv
