#pragma once
// Going resident: banner, hooks, INT 27h. This run's key ring goes resident
// as it stands.
[[noreturn]] void go_resident();
