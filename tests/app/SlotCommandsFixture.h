#pragma once
// A main window whose cases run the data commands on slot 0 as a menu does:
// the command posted to the frame and the loop run until it has been served.
#include "CoreFixture.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "support/TestEnv.h"
#include "widgets/WidgetCommon.h"

namespace apptest {

class SlotCommands : public CoreTest {
protected:
    DF3Seq_cls& Slot() { return frame->GetDataController()->GetSlot(0); }
    void Run(int id)
    {
        WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
    }
    vxtest::TempDir dir;
};

} // namespace apptest
