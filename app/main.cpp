#include <wx/debug.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/MainApp.h"

wxIMPLEMENT_APP_NO_MAIN(MainApp);

int main(int argc, char** argv)
{
    // Failed toolkit assertions are not reported to the user; debug and trace messages are dropped.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    return wxEntry(argc, argv);
}
