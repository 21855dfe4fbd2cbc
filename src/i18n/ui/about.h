// The about boxes: FrmAbout2 in English, frmAbout in Chinese. Each box is in its own
// language whatever the interface language is.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace rq::ui {

// This release's own version numbers, shown as major.minor.revision.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;

// The program's icon, drawn rather than loaded so it is always there.
QPixmap ProgramIcon(int size = 48);

class AboutBox : public QDialog {
    Q_OBJECT
public:
    // language 1 gives FrmAbout2, 2 gives frmAbout.
    AboutBox(int language, QWidget* parent = nullptr);
    int language() const { return language_; }

private:
    int language_;
};

class FrmAbout2 final : public AboutBox {
    Q_OBJECT
public:
    explicit FrmAbout2(QWidget* parent = nullptr) : AboutBox(1, parent) {}
};

class frmAbout final : public AboutBox {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr) : AboutBox(2, parent) {}
};

// The box the about command shows for an interface language.
AboutBox* CreateAboutBox(int language, QWidget* parent);

}  // namespace rq::ui
