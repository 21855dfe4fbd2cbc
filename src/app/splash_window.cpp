/*
 * Shows a frameless splash picture, chosen by language, that closes after two seconds or when the
 * picture is clicked. Both paths go through handOver, which the done_ flag lets run only once, so
 * finished is emitted a single time; the widget deletes itself on close.
 */
#include "app/splash_window.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace rq::app {

SplashWindow::SplashWindow(const QString& programDir, i18n::Language language, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("frmSplash");
    setAttribute(Qt::WA_DeleteOnClose);

    picLogo_ = new QLabel(this);
    picLogo_->setObjectName("picLogo");
    picLogo_->setAlignment(Qt::AlignCenter);
    picLogo_->installEventFilter(this);
    // Language 2 picks StartC.jpg, any other value StartE.jpg.
    const QString file = programDir + (language == 2 ? "/StartC.jpg" : "/StartE.jpg");
    QPixmap pic(file);
    if (pic.isNull()) {
        // A missing or broken picture must not stop the program from starting.
        picLogo_->setText("RQ-7700");
        picLogo_->setMinimumSize(400, 240);
    } else {
        picLogo_->setPixmap(pic);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picLogo_);

    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");
    timer_->setInterval(2000);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &SplashWindow::handOver);
    timer_->start();
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picLogo_ && event->type() == QEvent::MouseButtonPress) {
        handOver();
        // Returning true keeps the press from reaching the label.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SplashWindow::handOver() {
    if (done_) return;
    done_ = true;
    // Stopped so the timer does not fire after a click has handed over.
    timer_->stop();
    close();
    emit finished();
}

}  // namespace rq::app
