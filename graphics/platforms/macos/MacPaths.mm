// Folder paths and resource lookup on macOS (filled in next).
