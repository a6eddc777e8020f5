<%
-- Book administration: without parameters the book tables, with
-- ?tablename= the books of one table, with ?id= the settings of one book in
-- sections (?qvAction= format, reader, editor, author; ?id=-1 a new book).
-- Administrators see every book and create books; a book's owner sees his
-- own books, and its owner and listed authors reach its settings from the
-- book's command menu ("?id=").
local frame = require("frame")
local sv = frame.Start()
local msg = frame.Msg
local lang = frame.lang
frame.TakeLogin()

local book = qvTome.Book()
local id = Request.QueryString("id")
local tbl = Request.QueryString("tablename")
local params = {}
if id ~= "" then
  params = {{"id", id}}
  local action = Request.QueryString("qvAction")
  if action ~= "" and action ~= "delete" then params[2] = {"qvAction", action} end
elseif tbl ~= "" then
  params = {{"tablename", tbl}}
end
frame.Header{title = msg("SiteBookAdminTitle"), params = params}

local function encode(value) return Server.HTMLEncode(value or "") end

if not sv:hasLogin() then
  sv:Login()
else %>
<div class="qvPage qvBookAdmin">
<% if id ~= "" then
     book:EditBook()
     -- The book itself, once it exists.
     local saved = math.tointeger(tonumber(book.EditBookID))
     if saved and saved > 0 and not book.HasError then
       local row = qvTome.AspProc():dbGetTable("qvAuthBook", "dbTableName", "where ID=" .. saved)
       if qvTome.IsArray(row) then
         local table_name = (row(0, 0) or ""):lower()
         local page = table_name == "qvlibrary" and "library.lp" or "book.lp"
         local extra = (table_name == "qvbook" or table_name == "qvlibrary") and ""
                       or "&amp;table=" .. Server.URLEncode(table_name) %>
  <p class="qvOpenBook"><a href="<%= page %>?id=-<%= saved %><%= extra %>&amp;lang=<%= frame.choice %>"><%= msg("SiteOpenBook") %></a></p>
<%     end
     end
   elseif tbl ~= "" then %>
  <h2><%= encode(tbl) %></h2>
  <div class="qvBookList"><% book:ListBooks() %></div>
<% else %>
  <%= msg("SiteBookAdminChoose") %>
  <h2><%= msg("SiteBookTables") %></h2>
  <div class="qvBookList"><% book:ListTables() %></div>
<% end %>
</div>
<nav class="qvAdminNav">
  <a href="bookadmin.lp?lang=<%= frame.choice %>"><%= msg("SiteBookTables") %></a>
<% if frame.IsAdmin() then %>
  | <a href="bookadmin.lp?id=-1&amp;lang=<%= frame.choice %>"><%= msg("SiteNewBook") %></a>
<% end %>
</nav>
<details class="qvHelp"><summary><%= msg("SiteHelp") %></summary>
  <div class="qvHelpText"><% book:Help("bookadmin") %></div></details>
<% end %>

<% frame.Footer() %>
