-- Runs after the stock 50-*-config.lua and before 90-enable-all.lua. No
-- device monitors: a developer's sound cards and cameras stay out of a
-- test's graph, and with them goes the need for D-Bus (reservation of ALSA
-- devices, the flatpak permission store).
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
default_access.properties["enable-flatpak-portal"] = false
