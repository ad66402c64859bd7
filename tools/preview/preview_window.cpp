// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <mpv/client.h>
#include <xcb/xproto.h>

#include <cstdio>
#include <string>

namespace kesto::player {

PreviewWindow::PreviewWindow(const PlayerOptions& options)
    : QWidget(nullptr, Qt::Window | Qt::X11BypassWindowManagerHint)
    , m_options(options)
{
    // Override-redirect: the converter program takes this window into its own panel, and a window
    // manager handling the new window at the same moment would undo that.
    setWindowTitle(QStringLiteral("Preview"));
    resize(options.width, options.height);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    m_video = new QWidget(this);
    m_video->setAttribute(Qt::WA_NativeWindow);
    m_video->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_video);
    setFocusPolicy(Qt::StrongFocus);
    // The window exists from here on, unmapped, so that the converter program can find it; it is
    // shown once it has been taken into another window (nativeEventFilter). Shown at once, it would stand
    // on the screen on its own until then, at the screen's top left corner under a Wayland compositor.
    winId();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

PreviewWindow::~PreviewWindow()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
    stopPlayer();
}

void PreviewWindow::stopPlayer()
{
    // libmpv draws into m_video: it has to stop before the widget goes.
    if (m_mpv) {
        mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
    }
}

bool PreviewWindow::start(QString& reason)
{
    m_mpv = mpv_create();
    if (!m_mpv) {
        reason = QStringLiteral("the player library cannot start");
        return false;
    }
    struct Setting {
        const char* name;
        std::string value;
        bool needed;  // the others only save time or keep extras away; an older libmpv may lack them
    };
    const Setting settings[] = {
        {"wid", std::to_string(static_cast<int64_t>(m_video->winId())), true},
        {"vo", "gpu,x11", true},  // without a GPU (a virtual display) x11 takes over
        // The window is an X11 one: probing Vulkan contexts first would only cost time.
        {"gpu-api", "opengl", false},
        {"hwdec", "no", false},
        {"audio-fallback-to-null", "yes", true},  // silent where there is no sound device
        {"keep-open", "no", true},                // the end of the source ends the player
        {"input-default-bindings", "no", true},
        {"input-vo-keyboard", "no", true},
        {"input-cursor", "no", false},
        {"terminal", "no", true},
        {"start", std::to_string(m_options.start), true},
        // No scripts, overlays or side files: they cost start-up time and have nothing to show here.
        {"osc", "no", false},
        {"load-scripts", "no", false},
        {"ytdl", "no", false},
        {"load-stats-overlay", "no", false},
        {"load-osd-console", "no", false},
        {"load-auto-profiles", "no", false},
        {"osd-level", "0", false},
        {"sub-auto", "no", false},
        {"audio-file-auto", "no", false},
        {"cover-art-auto", "no", false},
    };
    for (const auto& setting : settings) {
        if (mpv_set_option_string(m_mpv, setting.name, setting.value.c_str()) < 0 && setting.needed) {
            reason = QStringLiteral("the player library refuses the setting %1").arg(QLatin1String(setting.name));
            return false;
        }
    }
    mpv_set_wakeup_callback(
        m_mpv,
        [](void* self) {
            // Called on a thread of libmpv: only hand the work to the GUI thread.
            QMetaObject::invokeMethod(static_cast<PreviewWindow*>(self), &PreviewWindow::handlePlayerEvents,
                                      Qt::QueuedConnection);
        },
        this);
    int result = mpv_initialize(m_mpv);
    if (result < 0) {
        reason = QString::fromUtf8(mpv_error_string(result));
        return false;
    }
    // An absolute path is always taken as a local file, never as a protocol or a URL.
    const QByteArray path = QFileInfo(QString::fromStdString(m_options.source)).absoluteFilePath().toUtf8();
    const char* command[] = {"loadfile", path.constData(), nullptr};
    result = mpv_command(m_mpv, command);
    if (result < 0) {
        reason = QString::fromUtf8(mpv_error_string(result));
        return false;
    }
    return true;
}

void PreviewWindow::handlePlayerEvents()
{
    while (m_mpv) {
        const mpv_event* event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE) {
            return;
        }
        if (event->event_id == MPV_EVENT_SHUTDOWN) {
            finish(0);
            return;
        }
        if (event->event_id == MPV_EVENT_END_FILE) {
            const auto* ended = static_cast<const mpv_event_end_file*>(event->data);
            if (ended->reason == MPV_END_FILE_REASON_ERROR) {
                std::fprintf(stderr, "Error: Unable to play the source: %s\n", mpv_error_string(ended->error));
                finish(1);
            } else {
                finish(0);
            }
            return;
        }
    }
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_P) {
        if (m_mpv) {
            const char* command[] = {"cycle", "pause", nullptr};
            mpv_command_async(m_mpv, 0, command);
        }
        return;
    }
    if (event->key() == Qt::Key_Q) {
        finish(0);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PreviewWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType == "xcb_generic_event_t" && !isVisible()) {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_REPARENT_NOTIFY &&
            static_cast<const xcb_reparent_notify_event_t*>(message)->window == winId())
            QMetaObject::invokeMethod(this, &QWidget::show, Qt::QueuedConnection);
    }
    return false;
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    finish(0);
    event->accept();
}

void PreviewWindow::finish(int exitCode)
{
    stopPlayer();
    QApplication::exit(exitCode);
}

}  // namespace kesto::player
