"""Both programs resident on FreeDOS, as DOS's own memory control block
chain shows them (MCBS walks it from the list of lists, upper memory
linked in): one block each, owned by the program itself and named after
it, no larger than the paragraphs each keeps (the environment block given
back); with JemmEx in upper memory, keeping 0 paragraphs low, and on the
plain floppy, which offers no upper memory, low."""
import os
import unittest

from qemu_machine import host_file, FreeDosMachine, TOOLS_DIR, UPPER_MEMORY, require_image, with_retries

DOS = os.environ["DOS_OUTPUT_DIR"]
KEPT_AT_MOST = {"PILEUP": 134, "MACPAD": 444}


def memory_blocks():
    files = {name: host_file(os.path.join(DOS, name)) for name in ("PILEUP.EXE", "MACPAD.EXE")}
    files["MCBS.COM"] = host_file(os.path.join(TOOLS_DIR, "MCBS.COM"))

    def once():
        with FreeDosMachine(files, ["PILEUP RUN > NUL", "MACPAD RUN > NUL", "MCBS > MCB.BIN"]) as machine:
            return machine.wait_end()["MCB.BIN"]
    chain = with_retries(once)
    blocks = []
    for at in range(0, len(chain), 18):
        word = lambda i: int.from_bytes(chain[at + i:at + i + 2], "little")  # noqa: E731
        blocks.append({"segment": word(0), "kind": chr(chain[at + 2]), "owner": word(3), "size": word(5),
                       "name": chain[at + 10:at + 18].split(b"\0")[0].decode("latin1")})
    return blocks


class MemoryBlocks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.blocks = memory_blocks()

    def test_the_chain_is_whole(self):
        self.assertEqual([b["kind"] for b in self.blocks][-1], "Z")
        self.assertTrue(all(b["kind"] == "M" for b in self.blocks[:-1]))
        for block, after in zip(self.blocks, self.blocks[1:]):
            self.assertEqual(after["segment"], block["segment"] + block["size"] + 1)

    def test_each_program_keeps_one_block_of_its_own(self):
        for name, most in KEPT_AT_MOST.items():
            with self.subTest(name):
                mine = [b for b in self.blocks if b["name"] == name]
                self.assertEqual(len(mine), 1, self.blocks)
                owner = mine[0]["owner"]
                self.assertEqual(owner, mine[0]["segment"] + 1, "the block of the program's own PSP")
                if UPPER_MEMORY:
                    self.assertGreater(mine[0]["segment"], 0xA000, "in upper memory")
                    low = [b for b in self.blocks if b["segment"] < 0xA000 and b["owner"] and b["name"] == name]
                    self.assertEqual(low, [], "0 paragraphs low")
                else:
                    self.assertLess(mine[0]["segment"], 0xA000, "no upper memory here: the copy stays low")
                print(f"{name}: block of {mine[0]['size']} paragraphs")
                self.assertLessEqual(mine[0]["size"], most)
                self.assertEqual([b for b in self.blocks if b["owner"] == owner], mine, "environment given back")

    def test_pileup_lies_below_macpad(self):
        names = [b["name"] for b in self.blocks]
        self.assertLess(names.index("PILEUP"), names.index("MACPAD"))


if __name__ == "__main__":
    require_image()
    unittest.main()
