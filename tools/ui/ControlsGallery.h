#pragma once
// A window that shows every control of controls/ui in its states.

#include <QWidget>

#include <memory>

namespace talvoro {

class CFontDrawC;

class CControlsGallery : public QWidget {
    Q_OBJECT
public:
    explicit CControlsGallery(QWidget* parent = nullptr);
    ~CControlsGallery() override;

private:
    QWidget* Buttons();
    QWidget* Statics();
    QWidget* Edits();
    QWidget* Sliders();
    QWidget* Others();
    QWidget* Tabs();
    QWidget* Grid();

    std::unique_ptr<CFontDrawC> m_fontDrawer;
};

} // namespace talvoro
