// The online screens: "Submission" (publishing the play-tested level) and
// "Online Levels Hub" (downloading and browsing).
#pragma once

namespace beatpath {

void RegisterOnlineScenes();

}  // namespace beatpath
