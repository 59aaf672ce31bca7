// Game layer entry points are added per subsystem folder.
