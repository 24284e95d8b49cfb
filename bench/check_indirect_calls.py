"""Fails unless a function of an object file reaches nothing but through pointers it loads.

  check_indirect_calls.py OBJECT FUNCTION

The event baselines must reach the window and its components through their virtual tables, as
dispatch does. A compiler that guesses a target (speculative devirtualization) compares the loaded
pointer with the guess's address and calls or inlines the guess, and link-time optimization could
do the same: either leaves a reference to the guessed member function (a C++ name, "_Z...") in
the disassembly. So the function must make at least its four indirect calls (OnSelected,
OnFieldEvent, HandleEvent, NeedsRefresh) and refer to no C++ function: what a sanitizer's build
adds (its hooks, "__..."; sections, ".data..."; its constructors) is no guess, nor is a type's
description or table (typeinfo, vtable).
"""
import re
import subprocess
import sys

obj, function = sys.argv[1], sys.argv[2]
text = subprocess.run(["objdump", "-d", "-r", "--no-show-raw-insn", f"--disassemble={function}", obj],
                      check=True, capture_output=True, text=True).stdout
body = text.split(f"<{function}>:", 1)[-1].splitlines() if f"<{function}>:" in text else []
indirect = [line for line in body if re.search(r"\s(call|jmp)q?\s+\*", line)]
symbols = set(re.findall(r"<([^>+]+)(?:\+0x[0-9a-f]+)?>", "\n".join(body)))
symbols |= {m.group(1) for m in (re.search(r"R_\w+\s+([^\s+-]+)", line) for line in body) if m}
others = sorted(s for s in symbols if s.startswith("_Z") and not s.startswith(("_ZTI", "_ZTS", "_ZTV")))
if not body or len(indirect) < 4 or others:
    sys.exit(f"{obj}: {function} must make its calls through loaded pointers only; found {len(indirect)} "
             f"indirect calls and references to {others}")
print(f"{function}: {len(indirect)} indirect calls, no C++ function referred to")
