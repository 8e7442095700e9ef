// The box that installing prints, a "$"-ended message. It lies in the
// start-up part: DOS gets its bytes back with the rest of it.
#pragma once

extern const char* const installation_banner;
