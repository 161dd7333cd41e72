#ifndef MAINAPP_H
#define MAINAPP_H
// Placeholder until the application object lands.
#include <wx/app.h>
class MainApp : public wxApp
{
public:
    bool OnInit() override { return false; }
};
wxDECLARE_APP(MainApp);
#endif
