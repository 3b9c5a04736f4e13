// Draws a table browser with a pointer peeker beside it, as a user sees them,
// into a PNG for the documentation: inspector_screenshot <file.png>.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <filesystem>
#include <iostream>

#include "SampleCompany.h"
#include "app/App.h"
#include "inspector/Window1.h"
#include "inspector/wPeeker.h"
#include "reader/MYOBFile.h"

namespace {

// Height in pixels of the title strip drawn above each grabbed window; kGap is both the outer
// margin and the space between the two windows.
constexpr int kTitleHeight = 28;
constexpr int kGap = 24;

// The window's content under a plain title bar with its title.
QImage Framed(QWidget& window) {
    // grab() renders only the widget's own content, with no window frame, so a strip kTitleHeight
    // tall is added on top: a 582-pixel-high content becomes a 610-pixel-high image.
    QPixmap content = window.grab();
    QImage framed(content.width(), content.height() + kTitleHeight, QImage::Format_RGB32);
    framed.fill(QColor(0xE8, 0xE8, 0xE8));
    QPainter painter(&framed);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, framed.width(), kTitleHeight), Qt::AlignCenter,
                     window.windowTitle());
    painter.drawPixmap(0, kTitleHeight, content);
    painter.setPen(QColor(0x90, 0x90, 0x90));
    // drawRect covers one pixel more than the rectangle's width and height, so shrinking by one
    // keeps the right and bottom border lines inside the image.
    painter.drawRect(framed.rect().adjusted(0, 0, -1, -1));
    return framed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: inspector_screenshot <file.png>\n";
        return 2;
    }
    // Runs without a display unless the caller already chose a Qt platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    std::filesystem::path folder = std::filesystem::temp_directory_path() / "kv-inspector-shot";
    std::filesystem::create_directories(folder);
    std::filesystem::path file = folder / "Sample.myo";
    // The sample company is written to a real file so that OpenPath reads it as the program would.
    myobw::WriteFile(sample::SampleCompany(), file);

    kv::App app(kv::DefaultServices());
    kv::RegisterApp(&app);
    app.TheMYOBFile = kv::MYOBFile::OpenPath(file.string(), app.services, app);

    kv::Window1 browser;
    auto* menu = browser.findChild<QComboBox*>("TableMenu");
    int chacc = menu->findText("chacc");
    menu->setCurrentIndex(chacc);
    // setCurrentIndex alone does not emit activated, which comes only from a user's pick, so it is
    // emitted by hand to load the table.
    emit menu->activated(chacc);
    browser.findChild<QPushButton*>("btnNext")->click();
    browser.show();
    // The pointer button opens a top-level wPeeker; the loop below finds it, keeping the last one
    // listed.
    browser.findChild<QPushButton*>("sCurrRecPtr")->click();

    kv::wPeeker* peeker = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<kv::wPeeker*>(window))
            peeker = found;
    // Lets pending layout and paint events run before the windows are grabbed.
    QApplication::processEvents();

    QImage left = Framed(browser);
    QImage right = Framed(*peeker);
    // Width: margin, left window, gap, right window, margin; height: the taller window plus both
    // margins.
    QImage shot(left.width() + kGap + right.width() + 2 * kGap,
                std::max(left.height(), right.height()) + 2 * kGap, QImage::Format_RGB32);
    shot.fill(QColor(0x5A, 0x6E, 0x8C));
    QPainter painter(&shot);
    painter.drawImage(kGap, kGap, left);
    painter.drawImage(2 * kGap + left.width(), kGap, right);
    painter.end();

    std::filesystem::remove_all(folder);
    // Exit codes: 2 for bad usage, 1 when the PNG cannot be written, 0 on success.
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::cerr << "could not write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
