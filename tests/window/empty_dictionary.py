#!/usr/bin/env python3
"""Writes an empty dictionary WORDS.WRD/WORDS.DSC (room for one word of each
length) into the current folder, for runs that only need the program to start."""
import struct

date = bytes([0xEA, 0x07, 15, 1])
catalogue = b'Words' + b''.join(struct.pack('<HHH', s + 1, s + 1, 0) + date + date for s in range(11))
open('WORDS.WRD', 'wb').write(catalogue.ljust(12 * 512, b'\0'))
open('WORDS.DSC', 'wb').write(bytes(856 * 64))
