// The readers of projects, imports and the shortcut template never wait on a
// name that is no regular file: a named pipe given to them is refused at
// once, with a message naming it, and the scene stays as it was. (The watch
// lets a waiting open go after a while, so a reader that still waits fails
// here instead of hanging.)
#include <functional>

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "app/ShortcutManager.h"
#include "core/CommandIds.h"
#include "support/PipeGuard.h"
#include "support/RecordingPresenter.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

class SettingsReadersPipe : public CoreTest {
protected:
    void Run(int id)
    {
        WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
    }
    vxtest::TempDir dir;
};

TEST_F(SettingsReadersPipe, ProjectImportAndShortcutTemplateRefuseANamedPipeAtOnce)
{
    vxtest::NamedPipe pipe(dir / "scene.nbp");
    const wxString pipeName = Name(pipe.Path());
    frame->memoString.SetValue(wxT("the scene before"));
    const struct {
        const char* name;
        std::function<void()> read;
        wxString caption;
        wxString text;
    } cases[] = {
        {"File > Open project", [&] { Run(cmd::OpenProject); }, pipeName, wxT("File open fails")},
        {"File > Import > camera path", [&] { Run(cmd::ImportCameraPath); }, wxT("Import"),
         pipeName + wxT(" can not open")},
        {"the shortcut template", [&] { frame->GetShortcuts()->ReadTemplate(pipeName); }, wxT("Warning"),
         wxT("Read Configure Fails\n") + pipeName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::Ui().Reset();
        fileAnswer = pipeName;
        {
            vxtest::PipeWatch watch(pipe.Path());
            c.read();
            EXPECT_FALSE(watch.Released()) << "the reader waited in the pipe's open";
        }
        const auto shown = vxtest::Ui().Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, c.caption);
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_EQ(frame->memoString.GetValue(), wxT("the scene before"));
    }
}

} // namespace
