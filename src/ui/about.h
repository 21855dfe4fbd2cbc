// The about boxes, one per language (objects "FrmAbout2" and "frmAbout"). Each box is in
// its own language whatever the interface language is.
#pragma once

#include <QDialog>

#include "i18n/language.h"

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
    // language 1 gives EnglishAboutBox, 2 gives ChineseAboutBox.
    AboutBox(i18n::Language language, QWidget* parent = nullptr);
    i18n::Language language() const { return language_; }

private:
    i18n::Language language_;
};

class EnglishAboutBox final : public AboutBox {
    Q_OBJECT
public:
    explicit EnglishAboutBox(QWidget* parent = nullptr) : AboutBox(i18n::English, parent) {}
};

class ChineseAboutBox final : public AboutBox {
    Q_OBJECT
public:
    explicit ChineseAboutBox(QWidget* parent = nullptr) : AboutBox(i18n::Chinese, parent) {}
};

// The box the about command shows for an interface language.
AboutBox* CreateAboutBox(i18n::Language language, QWidget* parent);

}  // namespace rq::ui
