"""What the module checks read from a Windows module through objdump: its header text and the
runtime DLLs it imports (none with the static runtime)."""
import re
import subprocess


def objdump_text(objdump, module):
    return subprocess.run([objdump, "-p", module], check=True, capture_output=True, text=True).stdout


def imported_dlls(text):
    return re.findall(r"DLL Name: (\S+)", text)


def runtime_dlls(text):
    return [d for d in imported_dlls(text) if re.match(r"(libstdc\+\+|libgcc|libwinpthread)", d, re.I)]
