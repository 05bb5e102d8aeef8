#pragma once

#include "nlib/NWindowFM.h"

class NDCBITMAP;
class NDLLFILE;
class QZSystem;

// The start-up logo window: grows, lets the logo plug-in play, scans for game
// modules, shows the now-loading picture and shrinks away; one state step per frame.
class QZLogo : public NWindowFM {
public:
    QZLogo(HINSTANCE instance, const char* title, const char* className, int displayMode, int syncMode,
           bool allowMultiple);
    ~QZLogo() override;

    bool Init(QZSystem* system);
    bool BindEntryPoints();
    void ReleasePlugin();

    int State() const { return state; }

protected:
    LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    DWORD GetStyle() override;
    void OnRelease() override;
    bool FrameMove(int64_t now) override;
    bool Render() override;

private:
    bool LoadPicture();

    QZSystem* system;
    NDLLFILE* plugin;
    NDCBITMAP* picture;
    int workWidth, workHeight;
    int workLeft, workTop;
    int windowWidth, windowHeight;
    int state;
    bool showPicture;
};
