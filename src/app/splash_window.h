// The splash window: the language's start picture for two seconds or until clicked.
#pragma once

#include <QWidget>

#include "i18n/language.h"

class QLabel;
class QTimer;

namespace rq::app {

class SplashWindow final : public QWidget {
    Q_OBJECT
public:
    // Loads programDir + "/StartE.jpg" (language 1) or "/StartC.jpg" (language 2).
    SplashWindow(const QString& programDir, i18n::Language language, QWidget* parent = nullptr);

    QTimer* timer() const { return timer_; }

signals:
    // The splash is done (timer or click); it has closed itself.
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handOver();

    QLabel* picLogo_;
    QTimer* timer_;
    bool done_ = false;
};

}  // namespace rq::app
